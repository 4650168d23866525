// Modal dialogs through GTK: a window laid out at the template's places, in dialog units turned
// into pixels by the dialog font's own metrics. GTK only shows the controls and reports what the
// viewer does; checks, focus and keys are the core's.
#include "platform/core/records.h"
#include "platform/desktop/desktop.h"

#include <gdk/gdkkeysyms.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <string>

struct backend::NativeDialog {
    HWND dialog;
    GtkWidget* window;
    std::vector<GtkWidget*> controls;  // one a template item
    std::vector<GtkWidget*> unchecked; // a radio button's hidden partner, which clears it
};

namespace {

// The newest last: a dialog's procedure may open another.
std::vector<backend::NativeDialog*> openDialogs;
// Set while the layer itself changes a control, whose signals are then not the viewer's.
bool showingState = false;

// "Microsoft Sans Serif" is not on Linux; Liberation Sans, with Arial's metrics, is the nearest
// sans-serif that Debian has, and fontconfig falls back to its default sans-serif without it.
std::string linuxTypeface(const char* typeface) {
    return std::string(typeface) == "Microsoft Sans Serif" ? "Liberation Sans" : typeface;
}

// A point size at the platform's 96 pixels per inch, rounded as it rounds a font's height.
int fontPixels(WORD points) {
    return (points * 96 + 36) / 72;
}

struct BaseUnits {
    int x; // pixels per four horizontal dialog units
    int y; // pixels per eight vertical dialog units
};

// As the platform measures them: the average width of the 52 letters, rounded, and the font's
// height (ascent and descent).
BaseUnits baseUnits(const std::string& family, int pixels) {
    PangoFontMap* fonts = pango_cairo_font_map_get_default();
    PangoContext* context = pango_font_map_create_context(fonts);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, family.c_str());
    pango_font_description_set_absolute_size(font, pixels * PANGO_SCALE);
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", -1);
    int width = 0;
    pango_layout_get_pixel_size(layout, &width, nullptr);
    PangoFontMetrics* metrics = pango_context_get_metrics(context, font, nullptr);
    const int height = PANGO_PIXELS_CEIL(pango_font_metrics_get_ascent(metrics)) +
                       PANGO_PIXELS_CEIL(pango_font_metrics_get_descent(metrics));
    pango_font_metrics_unref(metrics);
    g_object_unref(layout);
    pango_font_description_free(font);
    g_object_unref(context);
    return {(width / 26 + 1) / 2, height};
}

// The caption as Pango markup, the letter after '&' underlined as the platform always shows it
// ("&&" is a plain '&'). The dialog manager of the core answers the mnemonics, not GTK.
std::string captionMarkup(const std::string& caption) {
    std::string markup;
    for (size_t i = 0; i < caption.size(); ++i) {
        const bool marked = caption[i] == '&' && i + 1 < caption.size() && caption[i + 1] != '&';
        if (caption[i] == '&')
            ++i;
        if (i == caption.size())
            break;
        char* escaped = g_markup_escape_text(&caption[i], 1);
        markup += marked ? "<u>" + std::string(escaped) + "</u>" : escaped;
        g_free(escaped);
    }
    return markup;
}

// The platform's flat look, for template dialogs only: boxes keep GTK's own.
void applyStyle(GtkWidget* window, const std::string& family, int pixels) {
    gtk_style_context_add_class(gtk_widget_get_style_context(window), "template-dialog");
    const std::string css =
        ".template-dialog, .template-dialog * { font-family: \"" + family +
        "\"; font-size: " + std::to_string(pixels) +
        "px; }\n"
        ".template-dialog { background-color: #f0f0f0; color: #000000; }\n"
        ".template-dialog button { padding: 0; min-height: 0; min-width: 0; border-radius: 0;"
        " border: 1px solid #adadad; background-image: none; background-color: #e1e1e1;"
        " box-shadow: none; text-shadow: none; }\n"
        ".template-dialog button:hover { background-color: #e5f1fb; border-color: #0078d7; }\n"
        ".template-dialog button:active { background-color: #cce4f7; border-color: #005499; }\n"
        ".template-dialog button.default-push { border-color: #0078d7; }\n"
        ".template-dialog checkbutton, .template-dialog radiobutton { padding: 0; min-height: 0; "
        "}\n"
        ".template-dialog check, .template-dialog radio { min-width: 11px; min-height: 11px;"
        " margin: 0 5px 0 0; padding: 0; border: 1px solid #333333; background-image: none;"
        " background-color: #ffffff; box-shadow: none; color: #000000; -gtk-icon-shadow: none; }\n"
        ".template-dialog check { border-radius: 0; }\n"
        ".template-dialog frame > border { border: 1px solid #dcdcdc; border-radius: 0;"
        " box-shadow: none; }\n"
        ".template-dialog frame > label { padding: 0 2px; }\n";
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
    gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(window),
                                              GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}

void clicked(GtkWidget*, gpointer control) {
    if (!showingState)
        platform::postMessage(static_cast<HWND>(control), BM_CLICK, 0, 0);
}

// The platform's virtual-key code of the keys a dialog answers to, or 0.
WPARAM virtualKey(guint keyval) {
    switch (keyval) {
    case GDK_KEY_Escape:
        return VK_ESCAPE;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
        return VK_RETURN;
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
        return VK_TAB;
    case GDK_KEY_space:
        return VK_SPACE;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R:
        return VK_SHIFT;
    case GDK_KEY_F4:
        return VK_F4;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
        return VK_LEFT;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
        return VK_UP;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
        return VK_RIGHT;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
        return VK_DOWN;
    default:
        break;
    }
    const guint upper = gdk_keyval_to_upper(keyval);
    if ((upper >= 'A' && upper <= 'Z') || (upper >= '0' && upper <= '9'))
        return upper;
    return 0;
}

// Every key goes to the dialog manager of the core, none to GTK's own handling.
gboolean keyEvent(GtkWidget*, GdkEventKey* event, gpointer dialog) {
    const WPARAM key = virtualKey(event->keyval);
    if (key != 0) {
        const bool down = event->type == GDK_KEY_PRESS;
        const bool alt = (event->state & GDK_MOD1_MASK) != 0;
        const UINT message =
            alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
        platform::postMessage(static_cast<HWND>(dialog), message, key, 0);
    }
    return TRUE;
}

gboolean closeRequested(GtkWidget*, GdkEvent*, gpointer dialog) {
    platform::postMessage(static_cast<HWND>(dialog), WM_CLOSE, 0, 0);
    return TRUE;
}

GtkWidget* picture(LPCSTR bitmap) {
    const platform::Pixels pixels = platform::bitmapPixels(bitmap);
    if (pixels.rgb.empty())
        return gtk_image_new();
    GBytes* bytes = g_bytes_new(pixels.rgb.data(), pixels.rgb.size());
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, FALSE, 8, pixels.width,
                                                  pixels.height, pixels.width * 3);
    GtkWidget* image = gtk_image_new_from_pixbuf(pixbuf);
    g_object_unref(pixbuf);
    g_bytes_unref(bytes);
    return image;
}

// The control's widget; a radio button also gets the hidden partner that shows it clear.
GtkWidget* buttonWidget(HWND control, GtkWidget** partner) {
    GtkWidget* widget = nullptr;
    switch (control->style & BS_TYPEMASK) {
    case BS_GROUPBOX:
        widget = gtk_frame_new(control->title.empty() ? nullptr : control->title.c_str());
        gtk_frame_set_label_align(GTK_FRAME(widget), 0.03f, 0.5f);
        return widget;
    case BS_AUTOCHECKBOX:
        widget = gtk_check_button_new();
        break;
    case BS_AUTORADIOBUTTON:
        widget = gtk_radio_button_new(nullptr);
        // Each radio button is a group of its own with a hidden partner: the core, not GTK,
        // decides which of them are checked.
        *partner = gtk_radio_button_new_from_widget(GTK_RADIO_BUTTON(widget));
        g_object_ref_sink(*partner);
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(*partner), TRUE);
        break;
    default:
        widget = gtk_button_new();
        if ((control->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            gtk_style_context_add_class(gtk_widget_get_style_context(widget), "default-push");
        break;
    }
    GtkWidget* label = gtk_label_new(nullptr);
    gtk_label_set_markup(GTK_LABEL(label), captionMarkup(control->title).c_str());
    gtk_container_add(GTK_CONTAINER(widget), label);
    gtk_widget_set_can_focus(widget, TRUE);
    g_signal_connect(widget, "clicked", G_CALLBACK(clicked), control);
    return widget;
}

// An X server gives the keyboard only to a request newer than its last focus change. GTK would
// date it by the last key GTK itself saw, which may be older than the focus SDL gave our window
// since then; the server's present time is newer than both. A Wayland compositor gives a new
// window the keyboard itself (and presenting it again there from its map would never end).
gboolean takeKeyboard(GtkWidget* widget, GdkEvent*, gpointer) {
    GdkWindow* window = gtk_widget_get_window(widget);
    if (GDK_IS_X11_WINDOW(window))
        gtk_window_present_with_time(GTK_WINDOW(widget), gdk_x11_get_server_time(window));
    return FALSE;
}

} // namespace

namespace desktop {

void takeKeyboardWhenMapped(GtkWidget* window) {
    // Without a window manager nothing hands the keyboard to a new X window.
    g_signal_connect(window, "map-event", G_CALLBACK(takeKeyboard), nullptr);
}

GtkWindow* dialogWindow(HWND dialog) {
    for (backend::NativeDialog* open : openDialogs)
        if (open->dialog == dialog)
            return GTK_WINDOW(open->window);
    return nullptr;
}

bool pumpDialog(bool wait) {
    if (openDialogs.empty())
        return false;
    if (wait) {
        // A signal that came just before GTK began to wait does not wake it: the wait is short.
        const guint limit = g_timeout_add(
            50, [](gpointer) { return G_SOURCE_REMOVE; }, nullptr);
        g_main_context_iteration(nullptr, TRUE);
        if (GSource* pending = g_main_context_find_source_by_id(nullptr, limit))
            g_source_destroy(pending);
    }
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
    return true;
}

} // namespace desktop

namespace backend {

NativeDialog* createDialog(HWND dialog, const DialogTemplate& layout,
                           const std::vector<HWND>& controls) {
    if (!desktop::gtkReady())
        return nullptr;
    const std::string family = linuxTypeface(layout.typeface);
    const int pixels = fontPixels(layout.pointSize);
    const BaseUnits units = baseUnits(family, pixels);
    auto toX = [&](int dialogUnits) { return (dialogUnits * units.x + 2) / 4; };
    auto toY = [&](int dialogUnits) { return (dialogUnits * units.y + 4) / 8; };

    auto* native = new NativeDialog{dialog, gtk_window_new(GTK_WINDOW_TOPLEVEL), {}, {}};
    GtkWindow* window = GTK_WINDOW(native->window);
    gtk_window_set_title(window, layout.caption);
    gtk_window_set_resizable(window, FALSE);
    gtk_window_set_modal(window, TRUE);
    gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
    if (layout.style & DS_CENTER)
        gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    applyStyle(native->window, family, pixels);

    GtkWidget* fixed = gtk_fixed_new();
    gtk_widget_set_size_request(fixed, toX(layout.cx), toY(layout.cy));
    gtk_container_add(GTK_CONTAINER(window), fixed);
    native->unchecked.resize(controls.size());
    for (size_t i = 0; i < controls.size(); ++i) {
        HWND control = controls[i];
        GtkWidget* widget = nullptr;
        if (control->className == "Static") {
            // A picture takes its bitmap's size.
            widget = picture(layout.items[i].title);
        } else {
            widget = buttonWidget(control, &native->unchecked[i]);
            gtk_widget_set_size_request(widget, toX(control->width), toY(control->height));
        }
        gtk_fixed_put(GTK_FIXED(fixed), widget, toX(control->x), toY(control->y));
        native->controls.push_back(widget);
    }
    g_signal_connect(window, "key-press-event", G_CALLBACK(keyEvent), dialog);
    g_signal_connect(window, "key-release-event", G_CALLBACK(keyEvent), dialog);
    g_signal_connect(window, "delete-event", G_CALLBACK(closeRequested), dialog);
    desktop::takeKeyboardWhenMapped(native->window);
    openDialogs.push_back(native);
    return native;
}

void showDialog(NativeDialog* dialog) {
    gtk_widget_show_all(dialog->window);
}

void destroyDialog(NativeDialog* dialog) {
    gtk_widget_destroy(dialog->window);
    for (GtkWidget* partner : dialog->unchecked)
        if (partner != nullptr)
            g_object_unref(partner);
    std::erase(openDialogs, dialog);
    delete dialog;
    // The window is gone from the server before the run goes on: a window made next, through
    // SDL's own connection, must not lose the keyboard to this one going.
    gdk_display_sync(gdk_display_get_default());
    while (gtk_events_pending())
        gtk_main_iteration();
}

void showCheck(NativeDialog* dialog, size_t control, UINT state) {
    GtkWidget* widget = dialog->controls[control];
    if (!GTK_IS_TOGGLE_BUTTON(widget))
        return;
    showingState = true;
    const bool checked = state == BST_CHECKED;
    if (GtkWidget* partner = dialog->unchecked[control]; partner != nullptr && !checked)
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(partner), TRUE);
    else
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget), checked);
    showingState = false;
}

void showFocus(NativeDialog* dialog, size_t control) {
    gtk_widget_grab_focus(dialog->controls[control]);
    // GTK marks the focus only after keys it saw itself; these keys were the core's.
    gtk_window_set_focus_visible(GTK_WINDOW(dialog->window), TRUE);
}

} // namespace backend
