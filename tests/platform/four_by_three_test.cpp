// The PC picture at the 4:3 shape of the monitor: where it lies in a window
// of any size, how its rows and columns are laid onto the window's, and
// what the window then shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/render/render.h"

namespace orbiteka {
namespace {

struct Size {
  int width, height;
};

std::string name_of(Size size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// Window sizes: the old smallest window, whole multiples of 640x480, a full
// HD screen, windows smaller than the PC picture, and odd sizes.
const Size kWindows[] = {{640, 400}, {640, 480}, {900, 700},  {1920, 1080}, {1280, 960}, {500, 300},
                         {320, 240}, {641, 479}, {1001, 333}, {333, 1001},  {1283, 962}, {97, 61}};

// A picture of the given size whose pixels are colour(x, y).
Image picture_of(int width, int height, const std::function<Rgb(int, int)>& colour) {
  Image image;
  image.width = width;
  image.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.pixels.push_back(colour(x, y));
  }
  return image;
}

bool is_black(Rgb p) {
  return p == Rgb{};
}

// --- Where the picture lies.

TEST(FourByThreeFrame, KnownWindows) {
  struct Case {
    Size area;
    Frame want;
  };
  const Case cases[] = {
      {{640, 480}, {0, 0, 640, 480}},
      {{640, 400}, {53, 0, 533, 400}},
      {{900, 700}, {0, 12, 900, 675}},
      {{1920, 1080}, {240, 0, 1440, 1080}},
      {{500, 300}, {50, 0, 400, 300}},
      {{641, 479}, {1, 0, 639, 479}},
      {{333, 1001}, {0, 375, 333, 250}},
      {{0, 480}, {}},
      {{640, -1}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(name_of(c.area));
    EXPECT_EQ(four_by_three_frame(c.area.width, c.area.height), c.want);
  }
}

// Over a wide range of sizes: inside the area, centred, as large as fits
// (touching two opposite sides) and 4:3 within a pixel.
TEST(FourByThreeFrame, CentredFourByThreeAtEverySize) {
  for (int width = 1; width <= 2600; width += 13) {
    for (int height = 1; height <= 1700; height += 7) {
      const Frame f = four_by_three_frame(width, height);
      SCOPED_TRACE(name_of({width, height}));
      ASSERT_GE(f.left, 0);
      ASSERT_GE(f.top, 0);
      ASSERT_LE(f.left + f.width, width);
      ASSERT_LE(f.top + f.height, height);
      ASSERT_TRUE(f.width == width || f.height == height);
      ASSERT_EQ(f.left, (width - f.width) / 2);
      ASSERT_EQ(f.top, (height - f.height) / 2);
      if (f.height == height) {
        ASSERT_LE(std::abs(3 * f.width - 4 * f.height), 2);  // width within half a pixel
      } else {
        ASSERT_LE(std::abs(4 * f.height - 3 * f.width), 2);
      }
    }
  }
}

// --- How one axis is laid onto another.

TEST(MapAxis, EverySourcePixelCountsAsMuchAsAnyOther) {
  struct Case {
    int source, length;
  };
  // 350 and 200 lines to window heights, 640 columns to window widths, down
  // to smaller windows, and the whole factors.
  const Case cases[] = {{350, 480}, {200, 480},  {350, 1080}, {200, 1080}, {640, 1440},
                        {640, 900}, {350, 300},  {640, 400},  {200, 61},   {640, 97},
                        {350, 350}, {640, 1280}, {200, 1000}, {350, 351},  {1, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.source) + " to " + std::to_string(c.length));
    const AxisMap map = map_axis(c.source, c.length);
    ASSERT_EQ(map.first.size(), static_cast<std::size_t>(c.length) + 1);
    ASSERT_EQ(map.first.front(), 0);
    ASSERT_EQ(map.first.back(), static_cast<int>(map.taps.size()));
    std::vector<int> total(static_cast<std::size_t>(c.source), 0);
    std::vector<int> touched(static_cast<std::size_t>(c.source), 0);
    int last_first_source = 0;
    for (int i = 0; i < c.length; ++i) {
      ASSERT_LT(map.first[i], map.first[i + 1]) << "output " << i << " takes nothing";
      int weights = 0;
      for (int t = map.first[i]; t < map.first[i + 1]; ++t) {
        const AxisTap tap = map.taps[t];
        ASSERT_GT(tap.weight, 0);
        ASSERT_GE(tap.source, 0);
        ASSERT_LT(tap.source, c.source);
        // The pixels an output pixel mixes lie side by side, in order.
        if (t > map.first[i]) {
          ASSERT_EQ(tap.source, map.taps[t - 1].source + 1);
        }
        weights += tap.weight;
        total[tap.source] += tap.weight;
        ++touched[tap.source];
      }
      ASSERT_EQ(weights, kAxisWhole) << "output " << i;
      // Further output pixels never go back to earlier source pixels.
      ASSERT_GE(map.taps[map.first[i]].source, last_first_source);
      last_first_source = map.taps[map.first[i]].source;
      // At whole factors each output pixel is a copy of one source pixel.
      if (c.length % c.source == 0) {
        ASSERT_EQ(map.first[i + 1] - map.first[i], 1);
      }
    }
    // Every source pixel shows, with the weight its size in the output
    // gives it (each weight is rounded by less than one).
    const double share = static_cast<double>(kAxisWhole) * c.length / c.source;
    for (int j = 0; j < c.source; ++j) {
      ASSERT_GT(total[j], 0) << "source " << j << " does not show";
      ASSERT_NEAR(total[j], share, touched[j]) << "source " << j;
    }
  }
}

// --- What the window shows.

// A 640-wide picture: dark blue with a one-pixel white edge all round. Every
// one of its pixels is lit, so the picture can be told from the border.
Image edged_picture(int height) {
  return picture_of(640, height, [height](int x, int y) {
    const bool edge = x == 0 || y == 0 || x == 639 || y == height - 1;
    return edge ? Rgb{255, 255, 255} : Rgb{0, 0, 0xAA};
  });
}

// The first pixel of a window picture that breaks the rule, or empty.
std::string first_pixel_not(const Image& shown, const std::function<bool(int, int, Rgb)>& rule) {
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      if (!rule(x, y, shown.at(x, y)))
        return "pixel " + std::to_string(x) + "," + std::to_string(y);
    }
  }
  return "";
}

TEST(FitFourByThree, PictureFillsTheFrameBetweenBlackBorders) {
  for (const int lines : {350, 200}) {
    const Image picture = edged_picture(lines);
    for (const Size window : kWindows) {
      SCOPED_TRACE(std::to_string(lines) + " lines in " + name_of(window));
      const Image shown = fit_four_by_three(picture, window.width, window.height);
      ASSERT_EQ(shown.width, window.width);
      ASSERT_EQ(shown.height, window.height);
      ASSERT_EQ(shown.pixels.size(), static_cast<std::size_t>(window.width) * window.height);
      const Frame f = four_by_three_frame(window.width, window.height);
      EXPECT_EQ(first_pixel_not(shown,
                                [&](int x, int y, Rgb p) {
                                  const int left = x - f.left, right = f.left + f.width - 1 - x;
                                  const int top = y - f.top, bottom = f.top + f.height - 1 - y;
                                  // Outside the frame black; inside the picture, without gaps.
                                  if (left < 0 || right < 0 || top < 0 || bottom < 0) {
                                    return is_black(p);
                                  }
                                  if (is_black(p)) return false;
                                  // The white edge shows on the frame's outermost pixels
                                  // (nothing is cut off), and no further in than the edge
                                  // pixels reach.
                                  if (left == 0 || right == 0 || top == 0 || bottom == 0) {
                                    return p.r > 0;
                                  }
                                  const bool on_edge =
                                      left * 640 < f.width || right * 640 < f.width ||
                                      top * lines < f.height || bottom * lines < f.height;
                                  return on_edge || p.r == 0;
                                }),
                "");
    }
  }
}

// Every source row (and column) shows, at its own place: lines lit four
// apart, one phase at a time, must each light the output rows they cover,
// and no others.
TEST(FitFourByThree, EverySourceRowAndColumnShowsInItsPlace) {
  const Size windows[] = {{640, 400}, {900, 700}, {500, 300}, {1001, 333}, {641, 479}, {320, 240}};
  constexpr int kApart = 4;  // more than two source lines to an output line at 320x240
  for (const bool rows : {true, false}) {
    for (const int lines : {350, 200}) {
      const int source_length = rows ? lines : 640;
      for (int phase = 0; phase < kApart; ++phase) {
        const Image picture = picture_of(640, lines, [&](int x, int y) {
          return (rows ? y : x) % kApart == phase ? Rgb{255, 255, 255} : Rgb{};
        });
        for (const Size window : windows) {
          SCOPED_TRACE((rows ? "rows of " : "columns of ") + std::to_string(lines) + " lines in " +
                       name_of(window) + ", phase " + std::to_string(phase));
          const Image shown = fit_four_by_three(picture, window.width, window.height);
          const Frame f = four_by_three_frame(window.width, window.height);
          const int length = rows ? f.height : f.width;
          // Which output rows (or columns) are lit, along the frame's middle
          // column (or row): the lines go right across the picture.
          std::vector<bool> lit(static_cast<std::size_t>(length), false);
          for (int i = 0; i < length; ++i) {
            lit[i] = rows ? !is_black(shown.at(f.left + f.width / 2, f.top + i))
                          : !is_black(shown.at(f.left + i, f.top + f.height / 2));
          }
          // Source line j covers output [j * length / source_length,
          // (j + 1) * length / source_length).
          std::vector<bool> expected(static_cast<std::size_t>(length), false);
          for (int j = phase; j < source_length; j += kApart) {
            const long begin = static_cast<long>(j) * length;
            const int first = static_cast<int>(begin / source_length);
            const int last = static_cast<int>((begin + length - 1) / source_length);
            bool shows = false;
            for (int i = first; i <= last; ++i) {
              expected[i] = true;
              shows = shows || lit[i];
            }
            ASSERT_TRUE(shows) << "source line " << j << " does not show";
          }
          for (int i = 0; i < length; ++i) {
            ASSERT_TRUE(!lit[i] || expected[i]) << "output line " << i << " is lit astray";
          }
        }
      }
    }
  }
}

// At whole factors each PC pixel becomes a block of one colour: columns
// at widths of 640, 1280 and 1920, and rows where the height is a whole
// multiple of the picture's.
TEST(FitFourByThree, SharpAtWholeFactors) {
  struct Case {
    Size window;
    int lines;
    bool columns;  // the factor is whole across (else down)
  };
  const Case cases[] = {{{640, 480}, 350, true},   {{1280, 960}, 350, true},
                        {{1920, 1440}, 200, true}, {{1333, 1000}, 200, false},
                        {{934, 700}, 350, false},  {{640, 350}, 350, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lines) + " lines in " + name_of(c.window));
    // Stripes one pixel wide, each a colour of its own, across the whole factor.
    const auto colour_of = [](int i) {
      return Rgb{static_cast<std::uint8_t>(i * 37 + 1), static_cast<std::uint8_t>(i * 11),
                 static_cast<std::uint8_t>(255 - i)};
    };
    const Image picture =
        picture_of(640, c.lines, [&](int x, int y) { return colour_of(c.columns ? x : y); });
    const Image shown = fit_four_by_three(picture, c.window.width, c.window.height);
    const Frame f = four_by_three_frame(c.window.width, c.window.height);
    const int factor = c.columns ? f.width / 640 : f.height / c.lines;
    ASSERT_EQ(factor * (c.columns ? 640 : c.lines), c.columns ? f.width : f.height);
    for (int y = 0; y < f.height; ++y) {
      for (int x = 0; x < f.width; ++x) {
        ASSERT_EQ(shown.at(f.left + x, f.top + y), colour_of((c.columns ? x : y) / factor))
            << x << "," << y;
      }
    }
  }
}

// The window draws into the same picture again and again: what it shows
// must not depend on what was there before, at the same size or another.
TEST(FitFourByThree, ReusedPictureShowsTheSameAsAFreshOne) {
  const Image text = edged_picture(350);
  const Image graphics = picture_of(640, 200, [](int x, int y) {
    return Rgb{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7};
  });
  const Image nothing;
  struct Step {
    const Image* picture;
    Size window;
  };
  const Step steps[] = {{&text, {900, 700}},      {&graphics, {900, 700}}, {&text, {700, 900}},
                        {&graphics, {1200, 500}}, {&nothing, {1200, 500}}, {&text, {500, 300}},
                        {&text, {0, 0}}};
  Image reused;
  for (const Step& step : steps) {
    SCOPED_TRACE(name_of(step.window));
    reused.width = step.window.width;
    reused.height = step.window.height;
    fit_four_by_three(*step.picture, reused);
    const Image fresh = fit_four_by_three(*step.picture, step.window.width, step.window.height);
    ASSERT_EQ(reused.width, fresh.width);
    ASSERT_EQ(reused.height, fresh.height);
    ASSERT_TRUE(reused.pixels == fresh.pixels);
  }
  // No picture at all shows as black.
  const Image black = fit_four_by_three(nothing, 64, 48);
  EXPECT_EQ(black.pixels, std::vector<Rgb>(64 * 48));
}

// A blinking cursor changes a few rows of the picture: making anew only the
// window rows that show them must give the same window as fitting the whole
// picture again, and touch no more rows than those.
TEST(FitFourByThree, RefittingChangedRowsMatchesAWholeFit) {
  struct Case {
    Size window;
    int lines, first, last;  // the picture's height and the rows that change
  };
  const Case cases[] = {{{1280, 960}, 350, 96, 97},  {{900, 700}, 350, 0, 0},
                        {{900, 700}, 350, 349, 349}, {{500, 300}, 350, 40, 60},
                        {{1001, 333}, 200, 7, 7},    {{641, 479}, 200, 100, 199},
                        {{1920, 1080}, 350, 12, 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lines) + " lines in " + name_of(c.window) + ", rows " +
                 std::to_string(c.first) + ".." + std::to_string(c.last));
    const Image before = edged_picture(c.lines);
    const Image after = picture_of(640, c.lines, [&](int x, int y) {
      return y >= c.first && y <= c.last && x >= 8 && x < 16 ? Rgb{0xFF, 0xFF, 0x55}
                                                             : before.at(x, y);
    });
    Image shown = fit_four_by_three(before, c.window.width, c.window.height);
    const Image whole = fit_four_by_three(after, c.window.width, c.window.height);
    const RowBand band = refit_rows(after, shown, c.first, c.last);
    ASSERT_TRUE(shown.pixels == whole.pixels);
    // The band holds every window row that changed, and not many more.
    const Image old = fit_four_by_three(before, c.window.width, c.window.height);
    for (int y = 0; y < shown.height; ++y) {
      const bool changed = !std::equal(old.pixels.begin() + y * shown.width,
                                       old.pixels.begin() + (y + 1) * shown.width,
                                       whole.pixels.begin() + y * shown.width);
      if (changed) {
        ASSERT_GE(y, band.top);
        ASSERT_LT(y, band.top + band.height);
      }
    }
    const Frame f = four_by_three_frame(c.window.width, c.window.height);
    EXPECT_LE(band.height, (c.last - c.first + 1) * f.height / c.lines + 2);
  }
  // A picture of another size is fitted whole.
  Image shown = fit_four_by_three(edged_picture(350), 640, 480);
  shown.width = 800;
  shown.height = 600;
  EXPECT_EQ(refit_rows(edged_picture(200), shown, 3, 4), (RowBand{0, 600}));
  EXPECT_TRUE(shown.pixels == fit_four_by_three(edged_picture(200), 800, 600).pixels);
}

}  // namespace
}  // namespace orbiteka
