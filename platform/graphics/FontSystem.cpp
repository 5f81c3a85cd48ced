#include "platform/graphics/FontSystem.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <cstdio>
#include <mutex>

// GCC names the address sanitizer with a macro, clang through __has_feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(VELMORA_ADDRESS_SANITIZER)
// Fontconfig keeps its caches as offsets rather than pointers, and Pango's
// font maps cache fontconfig patterns for the life of the process: the leak
// checker cannot see them as reachable. OpenSSL keeps a per-thread state that
// it frees when the thread ends; a transfer thread still running as the
// process exits holds it where the checker does not look. Nothing of ours is
// hidden by this. (The one list of the program lives here because this file
// is linked into every program that draws, which is every test program.)
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libpangoft2-1.0.so\nleak:CRYPTO_zalloc\n";
}
#endif

namespace FontSystem {

namespace {

// fonts-dejavu-core carries the upright faces, fonts-dejavu-extra the oblique ones.
constexpr const char* fontFolder = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* fontFiles[] = { "DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf" };

FcConfig* sharedConfig()
{
    static FcConfig* config = [] {
        FcConfig* c = FcConfigCreate();
        for (const char* file : fontFiles) {
            std::string path = std::string(fontFolder) + file;
            if (!FcConfigAppFontAddFile(c, reinterpret_cast<const FcChar8*>(path.c_str())))
                std::fprintf(stderr, "velmora: font file missing: %s\n", path.c_str());
        }
        return c;
    }();
    return config;
}

struct ThreadFonts {
    PangoFontMap* map { nullptr };
    PangoContext* context { nullptr };
    ~ThreadFonts()
    {
        if (context)
            g_object_unref(context);
        if (map)
            g_object_unref(map);
    }
};

}

PangoContext* context()
{
    thread_local ThreadFonts fonts;
    if (!fonts.context) {
        FcConfig* config = sharedConfig();
        fonts.map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fonts.map), config);
        fonts.context = pango_font_map_create_context(fonts.map);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(fonts.context, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(fonts.context, FALSE);
        pango_context_set_base_dir(fonts.context, PANGO_DIRECTION_LTR);
    }
    return fonts.context;
}

}
