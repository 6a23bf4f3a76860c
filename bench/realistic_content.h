// Content like a game package's, made the same way on every run: prose from a word list, JSON
// records and PNG images of generated pixels, packed one after another into one file with a
// name and size line before each (as an archive would hold them). Nothing binary is stored.
#pragma once

#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace benchsupport {

// Sizes count file contents only. The name and size lines are left out, so the archive is a little
// larger than the three sums together.
struct ContentMix {
  std::size_t textBytes = 0, jsonBytes = 0, pngBytes = 0;
  int files = 0;
};

namespace content_detail {

inline const std::vector<std::string>& Words() {
  // Order matters, as PickWord favours the front of the list. Entries must stay lowercase ASCII
  // without quotes: Prose capitalises them by arithmetic and Records puts them into JSON
  // unescaped.
  static const std::vector<std::string> words = {
      "the",     "of",       "and",     "to",      "a",       "in",     "is",     "it",
      "you",     "that",     "he",      "was",     "for",     "on",     "are",    "with",
      "as",      "his",      "they",    "be",      "at",      "one",    "have",   "this",
      "from",    "or",       "had",     "by",      "word",    "but",    "what",   "some",
      "we",      "can",      "out",     "other",   "were",    "all",    "there",  "when",
      "up",      "use",      "your",    "how",     "said",    "an",     "each",   "she",
      "which",   "do",       "their",   "time",    "if",      "will",   "way",    "about",
      "many",    "then",     "them",    "write",   "would",   "like",   "so",     "these",
      "her",     "long",     "make",    "thing",   "see",     "him",    "two",    "has",
      "look",    "more",     "day",     "could",   "go",      "come",   "did",    "number",
      "sound",   "no",       "most",    "people",  "my",      "over",   "know",   "water",
      "than",    "call",     "first",   "who",     "may",     "down",   "side",   "been",
      "now",     "find",     "garden",  "rabbit",  "puzzle",  "colour", "shape",  "letter",
      "count",   "balloon",  "forest",  "river",   "castle",  "dragon", "friend", "music",
      "picture", "story",    "little",  "bright",  "quickly", "happy",  "bridge", "island",
      "station", "treasure", "morning", "evening", "window",  "button", "rocket", "planet"};
  return words;
}

// Zipf-like: the first words of the list come far more often than the last ones.
inline const std::string& PickWord(std::mt19937& rng) {
  const auto& words = Words();
  // Running sums of 1/rank, built on the first call: 1, 1.5, 1.833 and so on. Each word owns the
  // stretch between its neighbour's sum and its own, so "the" gets a width of 1 and "of" gets 0.5.
  static const std::vector<double> cumulative = [&] {
    std::vector<double> c;
    double sum = 0;
    for (std::size_t i = 0; i < words.size(); ++i) c.push_back(sum += 1.0 / (i + 1));
    return c;
  }();
  std::uniform_real_distribution<double> u(0, cumulative.back());
  const double x = u(rng);
  // Binary search for the first sum that is not below x. A draw of 1.2 passes 1 and stops at 1.5,
  // which is index 1, "of". Starting hi at the last index keeps the result in range.
  std::size_t lo = 0, hi = cumulative.size() - 1;
  while (lo < hi) {
    std::size_t mid = (lo + hi) / 2;
    if (cumulative[mid] < x)
      lo = mid + 1;
    else
      hi = mid;
  }
  return words[lo];
}

// Length is tested only between paragraphs, so the text ends on a whole one and usually runs
// somewhat past `bytes`.
inline std::string Prose(std::mt19937& rng, std::size_t bytes) {
  std::string out;
  while (out.size() < bytes) {
    const int sentences = 2 + static_cast<int>(rng() % 6);
    for (int s = 0; s < sentences; ++s) {
      // 5 to 20 words a sentence, in paragraphs of 2 to 7 sentences.
      const int n = 5 + static_cast<int>(rng() % 16);
      for (int w = 0; w < n; ++w) {
        // A copy, because the capital below must not reach the shared word list.
        std::string word = PickWord(rng);
        if (w == 0) word[0] = static_cast<char>(word[0] - 'a' + 'A');
        out += word;
        // The last word closes the sentence, one time in five with a question mark; elsewhere
        // about one word in nine is followed by a comma.
        out += w + 1 == n ? (rng() % 5 == 0 ? "? " : ". ") : (rng() % 9 == 0 ? ", " : " ");
      }
    }
    out += "\n\n";
  }
  return out;
}

// The size test falls between records, so the JSON is always closed properly and `bytes` is a
// minimum, not a limit.
inline std::string Records(std::mt19937& rng, std::size_t bytes) {
  std::string out = "{\n  \"records\": [\n";
  char number[64];
  for (int id = 0; out.size() < bytes; ++id) {
    // The separator goes before every record but the first, which leaves no trailing comma for a
    // JSON parser to reject.
    if (id > 0) out += ",\n";
    out += "    {\n      \"id\": " + std::to_string(10000 + id) + ",\n      \"name\": \"" +
           PickWord(rng) + " " + PickWord(rng) +
           "\",\n      \"level\": " + std::to_string(rng() % 60) + ",\n";
    std::snprintf(number, sizeof number, "%.2f", (rng() % 1000000) / 100.0);
    out += std::string("      \"score\": ") + number + ",\n      \"tags\": [";
    const int tags = static_cast<int>(rng() % 4);
    // Zero to three tags. None gives an empty array, and the same word may come twice.
    for (int t = 0; t < tags; ++t) out += (t ? ", \"" : "\"") + PickWord(rng) + "\"";
    // Coordinates run from -1000.0 to 999.9 in tenths: a draw of 12345 becomes 234.500. Even two
    // of the longest values fit the 64-byte buffer.
    std::snprintf(number, sizeof number, "{\"x\": %.3f, \"y\": %.3f}",
                  static_cast<int>(rng() % 20000) / 10.0 - 1000,
                  static_cast<int>(rng() % 20000) / 10.0 - 1000);
    out += std::string("],\n      \"position\": ") + number +
           ",\n      \"unlocked\": " + (rng() % 2 ? "true" : "false") + "\n    }";
  }
  return out + "\n  ]\n}\n";
}

// Callback for stb's PNG writer, with the output string as its context. Appending lets the data
// arrive in one piece or several.
inline void AppendTo(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<std::size_t>(size));
}

// A sprite (flat shapes on a transparent ground) or, every third image, a texture with grain.
inline std::string Image(std::mt19937& rng, int index) {
  // Each side is 256 or 512 on its own, so images need not be square.
  const int w = 256 << (rng() % 2), h = 256 << (rng() % 2);
  const bool grain = index % 3 == 2;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
  const int shapes = 3 + static_cast<int>(rng() % 6);
  struct Disc {
    int x, y, r;
    std::uint8_t c[3];
  };
  std::vector<Disc> discs;
  // Centres lie inside the image and radii run from 20 to 119, so discs may overlap or be cut off
  // at an edge.
  for (int i = 0; i < shapes; ++i) {
    discs.push_back({static_cast<int>(rng() % w),
                     static_cast<int>(rng() % h),
                     20 + static_cast<int>(rng() % 100),
                     {static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()),
                      static_cast<std::uint8_t>(rng())}});
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      p[0] = static_cast<std::uint8_t>(x * 255 / w);
      p[1] = static_cast<std::uint8_t>(y * 255 / h);
      // The wave stays between 28 and 228, so the conversion to a byte never leaves its range.
      p[2] = static_cast<std::uint8_t>(128 + 100 * std::sin((x + y) / 40.0));
      // Outside the discs a sprite is transparent but keeps its gradient colours, so the PNG still
      // has varied pixels to encode there.
      p[3] = grain ? 255 : 0;
      // No early exit: where discs overlap, the last one in the list wins.
      for (const Disc& d : discs) {
        if ((x - d.x) * (x - d.x) + (y - d.y) * (y - d.y) <= d.r * d.r) {
          p[0] = d.c[0], p[1] = d.c[1], p[2] = d.c[2], p[3] = 255;
        }
      }
      if (grain) {
        // Fresh noise of 0 to 23 for each channel gives PNG's filters little to predict, so
        // textures compress much worse than sprites.
        for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(p[c] + rng() % 24);
      }
    }
  }
  std::string png;
  // The last argument is the row stride in bytes; rows are packed without padding.
  stbi_write_png_to_func(AppendTo, &png, w, h, 4, rgba.data(), w * 4);
  return png;
}

}  // namespace content_detail

// Writes about `bytes` of mixed content to `file` (a third of each kind) unless it is there.
inline ContentMix WriteRealisticContent(const std::filesystem::path& file, std::size_t bytes) {
  using namespace content_detail;
  // The fixed seed makes runs repeatable. All content draws from this one generator in sequence,
  // so an added or removed draw changes everything generated after it.
  std::mt19937 rng(2026);
  ContentMix mix;
  std::string archive;
  auto add = [&](const std::string& name, const std::string& data, std::size_t& counter) {
    // The data has no end mark, so a reader must take exactly the number of bytes given on the
    // size line.
    archive += name + "\n" + std::to_string(data.size()) + "\n";
    archive += data;
    counter += data.size();
    ++mix.files;
  };
  const std::size_t share = bytes / 3;
  // Each folder adds to the kinds still below their share. A file is never cut short, so a kind
  // may end above its third and the total above `bytes`.
  for (int folder = 0; mix.textBytes + mix.jsonBytes + mix.pngBytes < bytes; ++folder) {
    const std::string dir = "Assets/Game" + std::to_string(folder) + "/";
    if (mix.textBytes < share) {
      add(dir + "story.txt", Prose(rng, 200000 + rng() % 400000), mix.textBytes);
    }
    if (mix.jsonBytes < share) {
      add(dir + "levels.json", Records(rng, 200000 + rng() % 400000), mix.jsonBytes);
    }
    // The index runs on across folders, so every third image overall has grain: sprite2 in folder
    // 0, then sprite1 in folder 1 (index 5).
    for (int i = 0; i < 4 && mix.pngBytes < share; ++i) {
      add(dir + "sprite" + std::to_string(i) + ".png", Image(rng, folder * 4 + i), mix.pngBytes);
    }
  }
  // Binary mode keeps newlines untranslated; otherwise the recorded sizes could stop matching the
  // data.
  std::ofstream(file, std::ios::binary)
      .write(archive.data(), static_cast<std::streamsize>(archive.size()));
  return mix;
}

}  // namespace benchsupport
