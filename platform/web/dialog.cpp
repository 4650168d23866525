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

// A picture's pixels are copied out of the program's memory here, where the page can read it. The
// program waits while the page makes the dialog in parts.
EM_ASYNC_JS(void, createPageDialog, (int id, const char* layout), {
    const parsed = JSON.parse(UTF8ToString(layout));
    for (const item of parsed.items) {
        const bitmap = item.bitmap;
        if (bitmap)
            bitmap.rgba = HEAPU8.slice(bitmap.rgba, bitmap.rgba + bitmap.width * bitmap.height * 4);
    }
    await Pelvaro.dialogs.create(id, parsed);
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

// A picture's pixels as the page's image data holds them, four bytes a pixel, made here as the
// page's own loop would hold its thread for a while.
struct PagePicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

PagePicture pagePicture(const platform::Pixels& pixels) {
    PagePicture picture{pixels.width, pixels.height,
                        std::vector<uint8_t>(pixels.rgb.size() / 3 * 4, 255)};
    for (size_t from = 0, to = 0; from < pixels.rgb.size(); from += 3, to += 4)
        std::copy_n(&pixels.rgb[from], 3, &picture.rgba[to]);
    return picture;
}

// A picture's bitmap as the page draws it: its size and where its RGBA rows, top row first, are.
std::string bitmapJson(const PagePicture& picture) {
    return "{\"width\":" + std::to_string(picture.width) +
           ",\"height\":" + std::to_string(picture.height) +
           ",\"rgba\":" + std::to_string(reinterpret_cast<uintptr_t>(picture.rgba.data())) + "}";
}

// The pictures' pixels stay in `pictures` until the page has copied them.
std::string layoutJson(const DialogTemplate& layout, const std::vector<HWND>& controls,
                       std::vector<PagePicture>& pictures) {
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
            pictures.push_back(pagePicture(platform::bitmapPixels(layout.items[i].title)));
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
    std::vector<PagePicture> pictures;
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
