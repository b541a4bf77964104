// Screenshots as PNG files: the header says the image's size, bad pixel buffers and unwritable
// places are refused with a reason and leave no file behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <stb/stb_image.h>

#include "Engine/Render/Renderer.h"

namespace {

namespace fs = std::filesystem;

class PngWriteTest : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    // The folder carries the test's name, so tests of this class running side by side do not
    // delete each other's files. Leftovers of an earlier run are removed first.
    dir = fs::temp_directory_path() /
          ("headroom_png_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // A file that cannot be opened gives an empty vector, so callers check the size or compare the
  // whole content.
  static std::vector<uint8_t> Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // PNG stores its integers with the highest byte first: 00 00 00 07 is 7. The caller makes sure
  // that four bytes exist from `at` on.
  static uint32_t BigEndian(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | uint32_t(b[at + 3]);
  }
};

TEST_F(PngWriteTest, WritesAPngOfTheGivenSize) {
  const glm::ivec2 size{7, 3};
  std::vector<uint8_t> rgba(7 * 3 * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 37);
  std::string why;
  const fs::path file = dir / "shot.png";
  ASSERT_TRUE(Engine::Render::WritePng(file, size, rgba, why)) << why;
  const std::vector<uint8_t> b = Read(file);
  // The signature takes 8 bytes and the IHDR chunk 25 (length 4, type 4, data 13, checksum 4).
  // More than 33 bytes make all fixed offsets below readable.
  ASSERT_GT(b.size(), 33u);
  const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), b.begin()));
  EXPECT_EQ(std::string(b.begin() + 12, b.begin() + 16), "IHDR");
  // The header's data starts at 8 + 4 + 4 = 16 with the width, then the height at 20, the bit
  // depth at 24 and the colour type at 25.
  EXPECT_EQ(BigEndian(b, 16), 7u);
  EXPECT_EQ(BigEndian(b, 20), 3u);
  EXPECT_EQ(b[25], 6) << "colour type RGBA";
  EXPECT_FALSE(fs::exists(dir / "shot.png.part"));
}

// The rows are compressed a strip at a time: sizes that end inside a strip, span several or are one
// pixel must all read back as the very pixels written.
TEST_F(PngWriteTest, ReadsBackTheSamePixels) {
  const glm::ivec2 sizes[] = {{1, 1}, {7, 3}, {5, 32}, {3, 33}, {130, 70}};
  for (const glm::ivec2& size : sizes) {
    std::vector<uint8_t> rgba(static_cast<size_t>(size.x * size.y * 4));
    // i * 37 alone repeats every 256 bytes, or 64 pixels. The other terms break that rhythm, so
    // shifted or swapped rows do not compare equal by chance.
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>((i * 37 + i / 11 * 5) ^ (i >> 7));
    std::string why;
    const fs::path file = dir / "round.png";
    ASSERT_TRUE(Engine::Render::WritePng(file, size, rgba, why)) << why;
    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels fixes the layout of the result, so it can be compared byte by byte
    // with the input.
    unsigned char* back = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    ASSERT_NE(back, nullptr) << size.x << "x" << size.y << ": " << stbi_failure_reason();
    EXPECT_EQ(w, size.x);
    EXPECT_EQ(h, size.y);
    const bool same = std::equal(rgba.begin(), rgba.end(), back);
    stbi_image_free(back);
    EXPECT_TRUE(same) << size.x << "x" << size.y;
  }
}

TEST_F(PngWriteTest, RowsThatCannotBeReadLeaveNoFile) {
  const fs::path file = dir / "shot.png";
  std::ofstream(file) << "old";
  int asked = 0;
  // The callback fills `count` rows of 4 pixels with 4 bytes each, starting at row `first`, and
  // reports failure by returning false.
  auto rows = [&](int first, int count, uint8_t* out) {
    ++asked;
    std::fill_n(out, static_cast<size_t>(count) * 4 * 4, uint8_t{9});
    return first == 0;  // every strip after the first fails
  };
  std::string why;
  EXPECT_FALSE(Engine::Render::WritePngRows(file, {4, 1000}, rows, why));
  EXPECT_GE(asked, 2) << "a later strip failed";
  EXPECT_FALSE(why.empty());
  // By the time of the failure the first strip had been delivered, so the target must not be
  // touched until all rows have been read.
  EXPECT_EQ(Read(file), std::vector<uint8_t>({'o', 'l', 'd'})) << "the older file stays";
  EXPECT_FALSE(fs::exists(dir / "shot.png.part"));
}

TEST_F(PngWriteTest, RefusesBadInputWithAReasonAndWritesNothing) {
  struct Case {
    const char* what;
    glm::ivec2 size;
    size_t bytes;
    const char* file;
  } cases[] = {
      {"buffer too small", {4, 4}, 4 * 4 * 4 - 1, "a.png"},
      {"zero width", {0, 4}, 0, "b.png"},
      {"negative height", {4, -1}, 0, "c.png"},
      {"missing folder", {2, 2}, 16, "no/such/folder/d.png"},
  };
  for (const Case& c : cases) {
    std::string why;
    const fs::path file = dir / c.file;
    EXPECT_FALSE(Engine::Render::WritePng(file, c.size, std::vector<uint8_t>(c.bytes, 255), why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
    EXPECT_FALSE(fs::exists(file)) << c.what;
  }
  // The check for each name would miss files under other names, such as a .part file or a newly
  // made folder, so the whole directory has to be empty.
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(PngWriteTest, ReplacesAnOlderFile) {
  const fs::path file = dir / "shot.png";
  std::ofstream(file) << "old";
  std::string why;
  ASSERT_TRUE(Engine::Render::WritePng(file, {1, 1}, {1, 2, 3, 4}, why)) << why;
  // The second byte tells the files apart: 'P' belongs to the PNG signature, while "old" has 'l'
  // there.
  EXPECT_EQ(Read(file)[1], 'P');
}

}  // namespace
