// Modal dialogs as elements of the page, laid out at the template's places in dialog units, which
// the page turns into pixels by the dialog font's own metrics. The page only shows the controls
// and reports what the viewer does; checks, focus and keys are the core's.
#include "platform/web/web.h"

#include <emscripten.h>

#include <algorithm>
#include <string>

struct backend::NativeDialog {
    HWND dialog;
    std::vector<HWND> controls; // one a template item
};

namespace {

// The newest last: a dialog's procedure may open another.
std::vector<backend::NativeDialog*> openDialogs;

// A picture's pixels are copied out of the program's memory here, where the page can read it.
EM_JS(void, createPageDialog, (int id, const char* layout), {
    const parsed = JSON.parse(UTF8ToString(layout));
    for (const item of parsed.items) {
        const bitmap = item.bitmap;
        if (bitmap)
            bitmap.rgb = HEAPU8.slice(bitmap.rgb, bitmap.rgb + bitmap.width * bitmap.height * 3);
    }
    Pelvaro.dialogs.create(id, parsed);
});
EM_JS(void, showPageDialog, (int id), { Pelvaro.dialogs.show(id); });
EM_JS(void, destroyPageDialog, (int id), { Pelvaro.dialogs.destroy(id); });
EM_JS(void, showPageCheck, (int id, int place, int checked),
      { Pelvaro.dialogs.showCheck(id, place, checked != 0); });
EM_JS(void, showPageFocus, (int id, int place), { Pelvaro.dialogs.showFocus(id, place); });

int idOf(backend::NativeDialog* dialog) {
    return static_cast<int>(reinterpret_cast<uintptr_t>(dialog));
}

std::string quoted(const std::string& text) {
    std::string json = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            json += '\\';
        if (static_cast<unsigned char>(c) < 0x20)
            json += ' ';
        else
            json += c;
    }
    return json + '"';
}

std::string kindOf(HWND control) {
    if (control->className == "Static")
        return "picture";
    switch (control->style & BS_TYPEMASK) {
    case BS_GROUPBOX:
        return "group";
    case BS_AUTOCHECKBOX:
        return "check";
    case BS_AUTORADIOBUTTON:
        return "radio";
    case BS_DEFPUSHBUTTON:
        return "default";
    default:
        return "push";
    }
}

// A picture's bitmap as the page draws it: its size and where its RGB rows, top row first, are.
std::string bitmapJson(const platform::Pixels& pixels) {
    return "{\"width\":" + std::to_string(pixels.width) +
           ",\"height\":" + std::to_string(pixels.height) +
           ",\"rgb\":" + std::to_string(reinterpret_cast<uintptr_t>(pixels.rgb.data())) + "}";
}

// The pictures' pixels stay in `pictures` until the page has copied them.
std::string layoutJson(const DialogTemplate& layout, const std::vector<HWND>& controls,
                       std::vector<platform::Pixels>& pictures) {
    std::string json =
        "{\"caption\":" + quoted(layout.caption) + ",\"typeface\":" + quoted(layout.typeface) +
        ",\"pointSize\":" + std::to_string(layout.pointSize) +
        ",\"width\":" + std::to_string(layout.cx) + ",\"height\":" + std::to_string(layout.cy) +
        ",\"centred\":" + ((layout.style & DS_CENTER) ? "true" : "false") + ",\"items\":[";
    for (size_t i = 0; i < controls.size(); ++i) {
        HWND control = controls[i];
        const std::string kind = kindOf(control);
        json += (i > 0 ? "," : "") + std::string("{\"kind\":\"") + kind +
                "\",\"x\":" + std::to_string(control->x) + ",\"y\":" + std::to_string(control->y) +
                ",\"width\":" + std::to_string(control->width) +
                ",\"height\":" + std::to_string(control->height) +
                ",\"caption\":" + quoted(control->title);
        if (kind == "picture") {
            pictures.push_back(platform::bitmapPixels(layout.items[i].title));
            json += ",\"bitmap\":" + bitmapJson(pictures.back());
        }
        json += "}";
    }
    return json + "]}";
}

} // namespace

namespace web {

HWND dialogWindow() {
    return openDialogs.empty() ? nullptr : openDialogs.back()->dialog;
}

HWND dialogControl(int dialog, int place) {
    for (backend::NativeDialog* open : openDialogs)
        if (idOf(open) == dialog && place >= 0 &&
            static_cast<size_t>(place) < open->controls.size())
            return open->controls[static_cast<size_t>(place)];
    return nullptr;
}

} // namespace web

namespace backend {

NativeDialog* createDialog(HWND dialog, const DialogTemplate& layout,
                           const std::vector<HWND>& controls) {
    auto* native = new NativeDialog{dialog, controls};
    std::vector<platform::Pixels> pictures;
    createPageDialog(idOf(native), layoutJson(layout, controls, pictures).c_str());
    openDialogs.push_back(native);
    return native;
}

void showDialog(NativeDialog* dialog) {
    showPageDialog(idOf(dialog));
}

void destroyDialog(NativeDialog* dialog) {
    destroyPageDialog(idOf(dialog));
    std::erase(openDialogs, dialog);
    delete dialog;
}

void showCheck(NativeDialog* dialog, size_t control, UINT state) {
    showPageCheck(idOf(dialog), static_cast<int>(control), state == BST_CHECKED);
}

void showFocus(NativeDialog* dialog, size_t control) {
    showPageFocus(idOf(dialog), static_cast<int>(control));
}

} // namespace backend
