/*
 * Shows a modal GTK dialog laid out like the show's setup dialog, costing as much to build and
 * draw, and ignores the answer. askSetup initialises GTK without changing the locale, adds a
 * picture the logo's size and a frame of options, runs the dialog until it gets any response,
 * destroys it and handles pending events before returning.
 */
#include "bench/reference_dialog.h"

#include <gtk/gtk.h>

namespace {

GtkWidget* logo() {
    // The show's logo is 358x165; any picture of that size costs the same to keep and draw.
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 358, 165);
    gdk_pixbuf_fill(pixbuf, 0x204080ff);
    GtkWidget* image = gtk_image_new_from_pixbuf(pixbuf);
    // The image widget keeps its own reference, so dropping this one leaves the pixbuf to the
    // widget.
    g_object_unref(pixbuf);
    return image;
}

GtkWidget* options() {
    GtkWidget* grid = gtk_grid_new();
    GtkWidget* size = nullptr;
    const char* sizes[] = {"640x480", "800x600", "1024x768", "1280x1024"};
    for (int i = 0; i < 4; ++i) {
        // The first call gets a null group and starts one; each later button joins the one before,
        // so only one size is chosen. Slot i goes to column i / 2, row i % 2.
        size = gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(size), sizes[i]);
        gtk_grid_attach(GTK_GRID(grid), size, i / 2, i % 2, 1, 1);
    }
    const char* checks[] = {"32bpp mode", "32bpp zbuffer", "Fullscreen", "Sound"};
    // The check boxes fill columns 2 and 3 in the same two rows.
    for (int i = 0; i < 4; ++i)
        gtk_grid_attach(GTK_GRID(grid), gtk_check_button_new_with_label(checks[i]), 2 + i / 2,
                        i % 2, 1, 1);
    GtkWidget* frame = gtk_frame_new("Options");
    gtk_container_add(GTK_CONTAINER(frame), grid);
    return frame;
}

} // namespace

bool askSetup() {
    // Keeps the process's C locale, so number parsing and printing elsewhere stay as they were.
    gtk_disable_setlocale();
    if (!gtk_init_check(nullptr, nullptr))
        return false;
    GtkWidget* dialog = gtk_dialog_new();
    gtk_window_set_title(GTK_WINDOW(dialog), "Setup Dialog");
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
    gtk_container_add(GTK_CONTAINER(content), logo());
    gtk_container_add(GTK_CONTAINER(content), options());
    GtkWidget* start = gtk_dialog_add_button(GTK_DIALOG(dialog), "_start", GTK_RESPONSE_OK);
    gtk_dialog_add_button(GTK_DIALOG(dialog), "_abort", GTK_RESPONSE_CANCEL);
    gtk_dialog_add_button(GTK_DIALOG(dialog), "ab_out", GTK_RESPONSE_HELP);
    gtk_widget_show_all(dialog);
    gtk_widget_grab_focus(start);
    // Blocks in a nested main loop until any button or a close; which one is not looked at.
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    // Lets GTK process the destruction before the caller goes on to open its own window.
    while (gtk_events_pending())
        gtk_main_iteration();
    return true;
}
