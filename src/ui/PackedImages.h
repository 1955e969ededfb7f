#pragma once

#include <QStringView>

namespace toko {

// A PNG picture of the resources, decoded when the program was built (toko_pack_images): the
// pixels as Qt's PNG reader gave them, in the QImage format and device pixel ratio it gave.
struct PackedImage {
    const char16_t *resourcePath; // ":/toolbar/open.png"
    int width;
    int height;
    int bytesPerLine;
    int format; // a QImage::Format
    double devicePixelRatio;
    const unsigned char *pixels; // 16-byte aligned, height * bytesPerLine bytes
};

// The packed picture of a resource path, or null when there is none.
const PackedImage *findPackedImage(QStringView resourcePath);

} // namespace toko
