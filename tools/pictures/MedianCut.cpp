/*
 * Reduces an image to a short list of representative colours. The pixels start in one box, and the
 * box with the highest product of channel range and pixel count is halved until there are enough
 * boxes or none has any spread left. Each box then contributes its average colour.
 */
#include "MedianCut.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

using Colour = std::array<int, 3>;

struct Box {
    std::vector<Colour> Pixels;

    // Needs at least one pixel. On a tie the earlier channel wins, red before green before blue.
    int WidestChannel(int& range) const {
        int best = 0;
        range = -1;
        for (int c = 0; c < 3; ++c) {
            const auto [low, high] =
                std::minmax_element(Pixels.begin(), Pixels.end(),
                                    [c](const Colour& a, const Colour& b) { return a[c] < b[c]; });
            if ((*high)[c] - (*low)[c] > range) {
                range = (*high)[c] - (*low)[c];
                best = c;
            }
        }
        return best;
    }

    QRgb Mean() const {
        long long sum[3] = {0, 0, 0};
        for (const Colour& p : Pixels) {
            for (int c = 0; c < 3; ++c) {
                sum[c] += p[c];
            }
        }
        const long long n = static_cast<long long>(Pixels.size());
        return qRgb(int(sum[0] / n), int(sum[1] / n), int(sum[2] / n));
    }
};

} // namespace

QList<QRgb> MedianCutPalette(const QImage& image, int colours) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::vector<Box> boxes(1);
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = rgb.pixel(x, y);
            boxes[0].Pixels.push_back({qRed(p), qGreen(p), qBlue(p)});
        }
    }
    while (static_cast<int>(boxes.size()) < colours) {
        // Split the box whose colours spread widest, weighted by how many pixels it holds.
        std::size_t pick = 0;
        // Starting at zero rules out boxes of a single colour. A box of 100 pixels with range 10
        // scores 1000 and is split before one of 4 pixels with range 200, which scores 800.
        long long pickScore = 0;
        int pickChannel = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            int range = 0;
            const int channel = boxes[i].WidestChannel(range);
            const long long score = static_cast<long long>(range) * boxes[i].Pixels.size();
            if (boxes[i].Pixels.size() > 1 && score > pickScore) {
                pick = i;
                pickScore = score;
                pickChannel = channel;
            }
        }
        if (pickScore == 0) {
            break;
        }
        std::vector<Colour>& pixels = boxes[pick].Pixels;
        // Five pixels split into two and three. Only boxes of two or more get here, so neither
        // half is empty and Mean has something to divide by.
        const auto middle = pixels.begin() + static_cast<std::ptrdiff_t>(pixels.size() / 2);
        std::nth_element(
            pixels.begin(), middle, pixels.end(),
            [c = pickChannel](const Colour& a, const Colour& b) { return a[c] < b[c]; });
        // The upper half is copied out before the erase and added last, because push_back may move
        // the boxes and leave `pixels` dangling.
        Box upper{std::vector<Colour>(middle, pixels.end())};
        pixels.erase(middle, pixels.end());
        boxes.push_back(std::move(upper));
    }
    QList<QRgb> palette;
    for (const Box& box : boxes) {
        palette.push_back(box.Mean());
    }
    return palette;
}
