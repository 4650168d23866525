// A program's resources written down as data, where no resource compiler links them into the
// program: dialog templates with the fields of the platform's extended template, and bitmaps in
// the form a bitmap resource takes (header, colour masks, pixels). A program that has resources
// defines programResources(); the layer looks a resource up there by type and number.
#pragma once

#include "platform/win32.h"

#include <cstddef>

// The predefined control classes, by the ordinals a template names them with.
constexpr WORD buttonClass = 0x0080;
constexpr WORD staticClass = 0x0082;

struct DialogItem {
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy; // dialog units
    int id;
    WORD windowClass;
    LPCSTR title; // text, or MAKEINTRESOURCEA(n) naming the bitmap a picture shows
};

struct DialogTemplate {
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy; // dialog units
    LPCSTR caption;
    WORD pointSize;
    WORD weight;
    BYTE italic;
    LPCSTR typeface;
    const DialogItem* items;
    size_t itemCount;
};

struct Resource {
    LPCSTR type; // RT_DIALOG: data is a DialogTemplate; RT_BITMAP: the bitmap's bytes
    WORD id;
    const void* data;
    size_t size;
};

struct ResourceTable {
    const Resource* entries;
    size_t count;
};

const ResourceTable& programResources();
