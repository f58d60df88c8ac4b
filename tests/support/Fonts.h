// Text measured without any font means nothing: Qt's offscreen platform has no fonts on Windows
// (the Wine run's platform), so a test of text sizes or glyphs skips itself there and says why.
#pragma once

#include <QFontDatabase>
#include <gtest/gtest.h>

#ifdef _WIN32
#define VELTRANE_SKIP_WITHOUT_FONTS()                                                              \
    do {                                                                                           \
        if (QFontDatabase::families().isEmpty()) {                                                 \
            GTEST_SKIP() << "this platform has no fonts (Qt's offscreen platform on Windows), so " \
                            "no text has a size or a glyph";                                       \
        }                                                                                          \
    } while (false)
#else
#define VELTRANE_SKIP_WITHOUT_FONTS()                                                              \
    do {                                                                                           \
    } while (false)
#endif
