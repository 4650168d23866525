// Modal dialogs from a template: the dialog and its controls as window records, the controls'
// check states, the automatic check boxes and radio buttons, and the dialog manager's keyboard.
// The backend only shows them and reports clicks and keys.
#include "platform/core/call_trace.h"
#include "platform/core/records.h"

#include <algorithm>
#include <cctype>

namespace {

// One open dialog. DialogBoxParamA keeps it on its own stack frame while its modal loop runs, and
// openDialogs points at it for that time.
struct Dialog {
    HWND window;
    DLGPROC procedure;
    std::vector<HWND> controls; // in the template's order, which is the tab order
    backend::NativeDialog* native = nullptr;
};

// Open dialogs, the newest last: a dialog's procedure may open another.
std::vector<Dialog*> openDialogs;
// Shift's state as seen in dialog key messages. It decides Tab's direction and is reset when a
// dialog closes.
bool shiftHeld = false;

// Matches a dialog's own window or a live window whose direct parent it is; grandchildren do not
// match. The oldest matching dialog wins.
Dialog* dialogOf(HWND window) {
    for (Dialog* dialog : openDialogs)
        if (dialog->window == window ||
            (window != nullptr && window->parent == dialog->window && platform::isWindow(window)))
            return dialog;
    return nullptr;
}

// Gives controls.size() when the control is not among the dialog's; moveInGroup tests for that.
size_t placeOf(const Dialog& dialog, HWND control) {
    return std::find(dialog.controls.begin(), dialog.controls.end(), control) -
           dialog.controls.begin();
}

DWORD kind(HWND control) {
    return control->style & BS_TYPEMASK;
}

// Group boxes have the Button class but take no clicks or checks here.
bool isButton(HWND control) {
    return control->className == "Button" && kind(control) != BS_GROUPBOX;
}

bool isPushButton(HWND control) {
    return isButton(control) &&
           (kind(control) == BS_PUSHBUTTON || kind(control) == BS_DEFPUSHBUTTON);
}

void setCheck(HWND control, UINT state) {
    control->checkState = state;
    // The checked radio button of a group is where the tab key enters the group.
    if (kind(control) == BS_AUTORADIOBUTTON)
        control->style = state == BST_CHECKED ? control->style | WS_TABSTOP
                                              : control->style & ~static_cast<DWORD>(WS_TABSTOP);
    // A record outside any open dialog just keeps the state; the backend shows it only for
    // controls of an open dialog.
    if (Dialog* dialog = dialogOf(control))
        backend::showCheck(dialog->native, placeOf(*dialog, control), state);
}

// SetFocus moves the platform's focus, and the backend is told which template place now has the
// keyboard.
void focus(Dialog& dialog, HWND control) {
    SetFocus(control);
    backend::showFocus(dialog.native, placeOf(dialog, control));
}

// The places of the control's group: from the control that starts it (WS_GROUP, or the first)
// to the one before the next group.
std::pair<size_t, size_t> groupOf(const Dialog& dialog, HWND control) {
    size_t first = placeOf(dialog, control);
    // With WS_GROUP on places 2 and 5, place 4 walks back to first 2, and end then stops at 5,
    // giving {2, 5}.
    while (first > 0 && !(dialog.controls[first]->style & WS_GROUP))
        --first;
    size_t end = first + 1;
    while (end < dialog.controls.size() && !(dialog.controls[end]->style & WS_GROUP))
        ++end;
    return {first, end};
}

// Unchecks only automatic radio buttons of the same group and leaves the clicked one for the
// caller to check, so clicking the checked one leaves it checked.
void clearRadioGroup(const Dialog& dialog, HWND control) {
    const auto [first, end] = groupOf(dialog, control);
    for (size_t i = first; i < end; ++i) {
        HWND other = dialog.controls[i];
        if (other != control && isButton(other) && kind(other) == BS_AUTORADIOBUTTON)
            setCheck(other, BST_UNCHECKED);
    }
}

// Sent, not posted, so the dialog's procedure runs before the click returns; wParam packs the id
// with BN_CLICKED and lParam carries the control.
void notifyClicked(HWND control) {
    SendMessageA(control->parent, WM_COMMAND, MAKEWPARAM(control->controlId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(control));
}

// The steps go in a fixed order: focus, then the automatic state change, then the notice. The
// procedure therefore reads the new check state when it answers. Push buttons and plain check
// boxes are only focused and notified.
void click(HWND control) {
    Dialog* dialog = dialogOf(control);
    if (dialog == nullptr || !isButton(control))
        return;
    focus(*dialog, control);
    if (kind(control) == BS_AUTOCHECKBOX)
        setCheck(control, control->checkState == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    if (kind(control) == BS_AUTORADIOBUTTON) {
        clearRadioGroup(*dialog, control);
        setCheck(control, BST_CHECKED);
    }
    notifyClicked(control);
}

// BM_SETCHECK goes through setCheck so radio tab stops and the backend follow the new state; other
// messages answer 0.
LRESULT CALLBACK buttonProcedure(HWND control, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case BM_GETCHECK:
        return control->checkState;
    case BM_SETCHECK:
        setCheck(control, static_cast<UINT>(wParam));
        return 0;
    case BM_CLICK:
        click(control);
        return 0;
    default:
        return 0;
    }
}

LRESULT CALLBACK staticProcedure(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

// The dialog's window procedure: the dialog's own procedure, and no default handling beyond it
// that this layer needs.
LRESULT CALLBACK dialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The procedure's own answer is dropped: every message answers 0.
    if (Dialog* dialog = dialogOf(window))
        dialog->procedure(window, message, wParam, lParam);
    return 0;
}

HWND firstTabStop(const Dialog& dialog) {
    for (HWND control : dialog.controls)
        if (control->style & WS_TABSTOP)
            return control;
    return nullptr;
}

void moveFocus(Dialog& dialog, bool backwards) {
    std::vector<HWND> stops;
    for (HWND control : dialog.controls)
        if (control->style & WS_TABSTOP)
            stops.push_back(control);
    if (stops.empty())
        return;
    // When the focus is on no tab stop, the dialog itself say, Tab goes to the first and Shift+Tab
    // to the last. With three stops and the second focused, backwards gives (1 + 3 - 1) % 3 = 0.
    auto current = std::find(stops.begin(), stops.end(), platform::focusedWindow());
    size_t next = 0;
    if (current != stops.end()) {
        const size_t here = current - stops.begin();
        next = backwards ? (here + stops.size() - 1) % stops.size() : (here + 1) % stops.size();
    } else if (backwards) {
        next = stops.size() - 1;
    }
    focus(dialog, stops[next]);
}

// The arrow keys go round the focused control's group; an automatic radio button they reach
// is checked as it takes the keyboard.
void moveInGroup(Dialog& dialog, bool backwards) {
    HWND focused = platform::focusedWindow();
    const size_t here = placeOf(dialog, focused);
    // With the focus outside the dialog's controls, the arrows do nothing.
    if (here == dialog.controls.size())
        return;
    const auto [first, end] = groupOf(dialog, focused);
    const size_t size = end - first;
    // Wraps inside the group: for a group at places 2 to 4 with place 4 focused, forwards gives 2
    // + (2 + 1) % 3 = 2 and backwards 2 + (2 + 2) % 3 = 3.
    HWND next = dialog.controls[first + (here - first + (backwards ? size - 1 : 1)) % size];
    focus(dialog, next);
    // BM_CLICK checks it, clears the rest of its group and notifies the dialog, as a mouse click
    // would.
    if (isButton(next) && kind(next) == BS_AUTORADIOBUTTON && next->checkState != BST_CHECKED)
        SendMessageA(next, BM_CLICK, 0, 0);
}

// The push button Return presses: the focused one, else the default one.
HWND returnButton(const Dialog& dialog) {
    HWND focused = platform::focusedWindow();
    // A focused push button wins only when it is a direct child of this dialog.
    if (focused != nullptr && focused->parent == dialog.window && isPushButton(focused))
        return focused;
    for (HWND control : dialog.controls)
        if (isButton(control) && kind(control) == BS_DEFPUSHBUTTON)
            return control;
    return nullptr;
}

HWND mnemonicControl(const Dialog& dialog, WPARAM key) {
    for (HWND control : dialog.controls)
        if (platform::mnemonic(control->title) == static_cast<int>(key))
            return control;
    return nullptr;
}

void pressKey(Dialog& dialog, WPARAM key, bool alt) {
    switch (key) {
    case VK_ESCAPE:
        // IDCANCEL arrives as a click with no control in lParam; a procedure that ignores it keeps
        // the dialog open.
        SendMessageA(dialog.window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return;
    case VK_RETURN:
        if (HWND button = returnButton(dialog))
            notifyClicked(button);
        else
            SendMessageA(dialog.window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return;
    case VK_TAB:
        moveFocus(dialog, shiftHeld);
        return;
    case VK_DOWN:
    case VK_RIGHT:
        moveInGroup(dialog, false);
        return;
    case VK_UP:
    case VK_LEFT:
        moveInGroup(dialog, true);
        return;
    case VK_SPACE:
        // Space clicks the focused control only if it belongs to this dialog; a static answers the
        // click with nothing.
        if (HWND focused = platform::focusedWindow(); dialogOf(focused) == &dialog)
            SendMessageA(focused, BM_CLICK, 0, 0);
        return;
    case VK_F4:
        // alt is true only for WM_SYSKEYDOWN, so F4 without Alt does nothing.
        if (alt)
            SendMessageA(dialog.window, WM_CLOSE, 0, 0);
        return;
    default:
        // Letter key codes are the upper-case characters, which mnemonic returns. The first
        // control in template order with that letter is clicked.
        if (HWND control = mnemonicControl(dialog, key))
            SendMessageA(control, BM_CLICK, 0, 0);
    }
}

HWND makeRecord(const std::string& className, const std::string& title, DWORD style, int x, int y,
                int width, int height, HWND parent, WNDPROC procedure) {
    // The record is moved into adoptWindow, which owns it from then on; its device context points
    // back at the record.
    auto record = std::make_unique<HWND__>();
    record->className = className;
    record->title = title;
    record->style = style;
    record->x = x;
    record->y = y;
    record->width = width;
    record->height = height;
    record->clientWidth = width;
    record->clientHeight = height;
    record->parent = parent;
    record->procedure = procedure;
    record->deviceContext.window = record.get();
    return platform::adoptWindow(std::move(record));
}

// The dialog and its controls as records, sized in dialog units.
Dialog makeDialog(const DialogTemplate& layout, DLGPROC procedure) {
    // #32770 is the platform's dialog class name. Places and sizes stay in the template's dialog
    // units.
    Dialog dialog{makeRecord("#32770", layout.caption, layout.style, layout.x, layout.y, layout.cx,
                             layout.cy, nullptr, dialogProcedure),
                  procedure,
                  {}};
    for (size_t i = 0; i < layout.itemCount; ++i) {
        const DialogItem& item = layout.items[i];
        const bool button = item.windowClass == buttonClass;
        // An item titled by an integer resource gets an empty caption; any class but Button
        // becomes a Static that answers nothing.
        HWND control =
            makeRecord(button ? "Button" : "Static", IS_INTRESOURCE(item.title) ? "" : item.title,
                       item.style, item.x, item.y, item.cx, item.cy, dialog.window,
                       button ? buttonProcedure : staticProcedure);
        control->exStyle = item.exStyle;
        control->controlId = item.id;
        dialog.controls.push_back(control);
    }
    return dialog;
}

void destroyRecords(const Dialog& dialog) {
    // Controls go newest first, then the dialog, the reverse of their making.
    for (auto it = dialog.controls.rbegin(); it != dialog.controls.rend(); ++it)
        DestroyWindow(*it);
    DestroyWindow(dialog.window);
}

} // namespace

namespace platform {

int mnemonic(const std::string& caption) {
    // "&Start" gives 'S'; "A&&B" skips the doubled pair and gives 0. A trailing '&' is never a
    // marker, since i + 1 must fall inside the caption.
    for (size_t i = 0; i + 1 < caption.size(); ++i)
        if (caption[i] == '&') {
            if (caption[i + 1] != '&')
                return std::toupper(static_cast<unsigned char>(caption[i + 1]));
            ++i;
        }
    return 0;
}

bool dialogKey(const MSG& message) {
    const UINT number = message.message;
    if (number != WM_KEYDOWN && number != WM_KEYUP && number != WM_SYSKEYDOWN &&
        number != WM_SYSKEYUP)
        return false;
    Dialog* dialog = dialogOf(message.hwnd);
    // Keys for windows outside every open dialog are left to the caller to dispatch.
    if (dialog == nullptr)
        return false;
    const bool down = number == WM_KEYDOWN || number == WM_SYSKEYDOWN;
    // Shift is tracked on both down and up; other keys act on their down messages only, yet their
    // key-ups are swallowed too.
    if (message.wParam == VK_SHIFT)
        shiftHeld = down;
    else if (down)
        pressKey(*dialog, message.wParam, number == WM_SYSKEYDOWN);
    return true;
}

} // namespace platform

INT_PTR WINAPI DialogBoxParamA(HINSTANCE, LPCSTR templateName, HWND, DLGPROC procedure,
                               LPARAM initParam) {
    platform::noteCall("DialogBoxParamA");
    const Resource* resource = platform::findResource(RT_DIALOG, templateName);
    // Without the template or a procedure, or below without a native dialog, the call gives -1 and
    // leaves nothing open.
    if (resource == nullptr || procedure == nullptr)
        return -1;
    const auto& layout = *static_cast<const DialogTemplate*>(resource->data);
    Dialog dialog = makeDialog(layout, procedure);
    dialog.native = backend::createDialog(dialog.window, layout, dialog.controls);
    if (dialog.native == nullptr) {
        destroyRecords(dialog);
        return -1;
    }
    // Pushed before WM_INITDIALOG so that GetDlgItem and check changes made by the procedure find
    // the dialog; the entry points at this frame until the pop below.
    openDialogs.push_back(&dialog);
    // The focus starts on the dialog itself; the previous focus comes back at the end if that
    // window still exists.
    HWND previousFocus = SetFocus(dialog.window);
    HWND first = firstTabStop(dialog);
    // A procedure that answers the first message with non-zero leaves the keyboard to the
    // dialog manager, which gives it to the first tab stop; so does the dialog itself when it
    // takes the keyboard with no control holding it.
    const INT_PTR answer =
        procedure(dialog.window, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam);
    if (first != nullptr && (answer != 0 || platform::focusedWindow() == dialog.window))
        focus(dialog, first);
    backend::showDialog(dialog.native);
    // Ends when a PostQuitMessage from the procedure arrives; the quit stays queued, which is why
    // run removes it before its own loop.
    platform::runModalLoop();

    // Taken down in reverse: the native dialog, then its openDialogs entry, then the records.
    backend::destroyDialog(dialog.native);
    openDialogs.pop_back();
    destroyRecords(dialog);
    SetFocus(platform::isWindow(previousFocus) ? previousFocus : nullptr);
    // Otherwise a Shift held when this dialog closed would turn the next dialog's Tab backwards.
    shiftHeld = false;
    // Ended by the quit message, not by EndDialog: there is no result to give.
    return 0;
}

HWND WINAPI GetDlgItem(HWND dialog, int id) {
    platform::noteCall("GetDlgItem");
    // Only the dialog's own handle finds its controls; a control's handle, which dialogOf also
    // matches, gives null. The first control with the id wins.
    if (Dialog* open = dialogOf(dialog); open != nullptr && open->window == dialog)
        for (HWND control : open->controls)
            if (control->controlId == id)
                return control;
    return nullptr;
}

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    platform::noteCall("SendMessageA");
    // Calls the window's procedure at once, with no queue; a window that does not exist answers 0.
    WNDPROC procedure = platform::windowProcedure(window);
    return procedure != nullptr ? procedure(window, message, wParam, lParam) : 0;
}
