// The fuzzers' corpora replayed in the ordinary suite (and so under the sanitizers): every
// kept input parses or fails cleanly, and never offers the game's own package.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/net/image_decode.h"
#include "tests/promo/promo_fixture.h"

using namespace vxtest;

namespace {

// The corpus folder is found from the parent of the test data directory. Files are read as binary
// so that each input reaches the parser byte for byte, and a missing folder makes the iterator
// throw.
std::vector<std::string> Corpus(const std::string& name) {
  std::vector<std::string> out;
  std::filesystem::path dir = std::filesystem::path(VX_TEST_DATA_DIR).parent_path() / "fuzz" / "corpus" / name;
  for (auto& e : std::filesystem::directory_iterator(dir)) {
    std::ifstream f(e.path(), std::ios::binary);
    out.emplace_back(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  return out;
}

struct CorpusReplay : PromoFixture {};

}  // namespace

TEST_F(CorpusReplay, FeedInputs) {
  auto inputs = Corpus("promo_feed");
  ASSERT_FALSE(inputs.empty());
  for (const std::string& in : inputs) {
    if (in.empty()) continue;
    volarix::GamePromotion::ResetRunState();
    // The first byte is a switch: '1' (0x31) has its low bit set and takes the network path, '0'
    // (0x30) the stored one. The rest is the feed text, so an empty input has nothing to choose
    // with and is skipped.
    auto list = volarix::GamePromotion::parseForAppPromotion(in.substr(1), in[0] & 1);
    if (!list) continue;
    for (auto& p : *list) EXPECT_NE(p.getPackageName(), kOwnPackage);
  }
}

TEST(CorpusReplayImages, ImageInputs) {
  auto inputs = Corpus("image_decode");
  ASSERT_FALSE(inputs.empty());
  for (const std::string& in : inputs) {
    vx::net::DecodedImage img;
    std::string error;
    // Success must come with four bytes a pixel (2x3 gives 24), failure with a reason.
    if (vx::net::DecodeImage(reinterpret_cast<const uint8_t*>(in.data()), in.size(), img, &error))
      EXPECT_EQ(img.rgba.size(), static_cast<size_t>(img.width) * img.height * 4);
    else
      EXPECT_FALSE(error.empty());
  }
}
