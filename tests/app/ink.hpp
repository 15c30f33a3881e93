#pragma once
// What a view drew, read by its pixels.

#include <algorithm>
#include <cstdlib>
#include <map>

#include <QImage>

namespace brindmoor::testing {

// The ink of an image: pixels far from its most frequent colour, its background.
inline QImage inkOf(const QImage& image) {
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
    const QRgb background =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    QImage ink(image.size(), QImage::Format_Mono);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            const int far = std::max({std::abs(qRed(c) - qRed(background)), std::abs(qGreen(c) - qGreen(background)),
                                      std::abs(qBlue(c) - qBlue(background))});
            ink.setPixel(x, y, far > 60 ? 1 : 0);
        }
    return ink;
}

}  // namespace brindmoor::testing
