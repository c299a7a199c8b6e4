// tools/shot/font.cpp -- the adapter's character set, rasterised from a
// TrueType PC font at its native 8 x 16 size.
// SPDX-License-Identifier: MIT

#include <cstdio>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "host/host.h"
#include "tools/shot/shot.h"

namespace tesseline::shot {

// The code point of a UTF-8 character (the table's are all whole and valid).
static std::uint32_t code_point(const char* utf8)
{
    const auto* s = reinterpret_cast<const unsigned char*>(utf8);
    if (s[0] < 0x80)
        return s[0];
    if (s[0] < 0xE0)
        return (s[0] & 0x1Fu) << 6 | (s[1] & 0x3Fu);
    if (s[0] < 0xF0)
        return (s[0] & 0x0Fu) << 12 | (s[1] & 0x3Fu) << 6 | (s[2] & 0x3Fu);
    return (s[0] & 0x07u) << 18 | (s[1] & 0x3Fu) << 12 | (s[2] & 0x3Fu) << 6 | (s[3] & 0x3Fu);
}

bool load_font(const std::string& path, pc_font& font, std::string& error)
{
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) {
        error = "cannot start FreeType";
        return false;
    }
    FT_Face face;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
        FT_Done_FreeType(library);
        error = "cannot read the font " + path;
        return false;
    }
    bool ok = FT_Set_Pixel_Sizes(face, 0, cell_height) == 0;
    // The baseline: the rows above it are the ascender (12 of the 16 in the
    // PC fonts).
    const int baseline = ok ? static_cast<int>(face->size->metrics.ascender >> 6) : 0;
    ok = ok && baseline > 0 && baseline <= cell_height;
    if (!ok)
        error = path + " is not a font of 16 pixel rows";
    font = pc_font{};
    for (int code = 0; ok && code < 256; ++code) {
        if (code == 0x00 || code == 0x20 || code == 0xFF)
            continue;
        const std::uint32_t cp = code_point(cp437_utf8(static_cast<std::uint8_t>(code)));
        const FT_UInt index = FT_Get_Char_Index(face, cp);
        // The monochrome target renders the outlines as the pixels they
        // outline, with no grey at the edges.
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0 ||
            face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
            char what[64];
            std::snprintf(what, sizeof what, ": no glyph for code %02X (U+%04X)", static_cast<unsigned>(code),
                          static_cast<unsigned>(cp));
            error = path + what;
            ok = false;
            break;
        }
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        const int top = baseline - face->glyph->bitmap_top;
        const int left = face->glyph->bitmap_left;
        for (int r = 0; r < static_cast<int>(bitmap.rows); ++r) {
            const int y = top + r;
            if (y < 0 || y >= cell_height)
                continue;
            for (int c = 0; c < static_cast<int>(bitmap.width); ++c) {
                const int x = left + c;
                if (x < 0 || x >= cell_width)
                    continue;
                if (bitmap.buffer[r * bitmap.pitch + c / 8] & (0x80 >> (c % 8)))
                    font.rows[code][y] |= static_cast<std::uint8_t>(0x80 >> x);
            }
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok;
}

} // namespace tesseline::shot
