/*
 * Checks the frame-time readout and the helper that fits a rectangle to a text label. The resize
 * tests share a fixture that installs a font library as the current one before any label is made
 * and withdraws it afterwards. Both build their nodes under an inactive node, configure them, and
 * only then activate it, because enabling the resizer is what starts the first measurement.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/app.h"
#include "engine/fps_display.h"
#include "engine/resize_text.h"
#include "engine/text/fonts.h"

namespace engine {
namespace {

TEST(FPSDisplay, FormatsInPlace) {
  FPSDisplay display;
  EXPECT_EQ(display.Text(), "0000.0 ms (000 fps)");
  // Smoothing: each frame moves a tenth of the way, so many equal frames settle on the value.
  for (int i = 0; i < 400; ++i) display.AddFrame(0.02f);
  // After 400 frames the remaining gap is 0.9^400 of the first one, about 5e-19, so the tolerance
  // only has to cover float rounding.
  EXPECT_NEAR(display.SmoothedFrameTime(), 0.02f, 1e-6);
  struct Case {
    float seconds;
    const char* text;
  };
  // 1/1024 s is 0.977 ms yet shows as 0.9: the digit is cut off, not rounded. 12 s would be 12000
  // ms and stops at 9999.9.
  const Case kCases[] = {
      {0.02f, "  20.0 ms ( 50 fps)"},
      {12.0f, "9999.9 ms (  0 fps)"},
      {1.0f / 1024, "   0.9 ms (999 fps)"},  // over three digits of frames: nines
      {0.0f, "   0.0 ms (999 fps)"},
  };
  for (const Case& c : kCases) {
    display.SetSmoothedFrameTime(c.seconds);
    EXPECT_EQ(display.Text(), c.text) << c.seconds;
  }
}

class ResizeTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FontLibrary::SetCurrent(&fonts);
    fonts.SetDefaultFont("Dosis-Medium");
    root = &app.Scenes().AddLoaded("Ui").Root();
  }
  void TearDown() override { FontLibrary::SetCurrent(nullptr); }

  // Declared before the app, so it is destroyed after it and outlives the labels in the app's
  // scenes.
  FontLibrary fonts{"/usr/share/fonts/opentype/dosis"};
  App app{{.Windowless = true}};
  Node* root = nullptr;
  std::vector<float> sizes;
};

TEST_F(ResizeTextTest, FitsTheRectangleToTheTextWithPaddingAndMinimum) {
  auto& panel = root->AddChild<Node>("Panel");
  panel.SetSize({400, 10});
  panel.SetActive(false);
  auto& label = panel.AddChild<Text>("Label");
  label.SetSize({400, 10});
  label.SetWrap(true);
  label.SetFontSize(40);
  label.SetText("One line");
  auto& resizer = panel.AddChild<ResizeText>("Resizer");
  resizer.SetTextLabel(&label);
  resizer.SetRectToResize(&panel);
  resizer.SetPaddingToAdd(10);
  resizer.onResized.Add(resizer, std::function<void(float)>([&](float s) { sizes.push_back(s); }));
  panel.SetActive(true);  // enabled: measures at once

  ASSERT_EQ(sizes.size(), 1u);
  const float oneLine = sizes[0];
  EXPECT_GT(oneLine, 10);
  EXPECT_EQ(panel.Size(), (glm::vec2{400, oneLine}));

  resizer.Resize();  // nothing changed: no new size
  EXPECT_EQ(sizes.size(), 1u);

  label.SetText("A text long enough to wrap onto more lines than one, and then some more");
  resizer.Resize();
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_GT(sizes[1], oneLine);

  // The minimum applies to the total: the 10 of padding is not added on top, so the height is 1000
  // and not 1010.
  resizer.SetMinimumTotalSize(1000);
  label.SetText("x");
  resizer.Resize();
  EXPECT_EQ(sizes.back(), 1000);
  EXPECT_EQ(panel.Size().y, 1000);
}

TEST_F(ResizeTextTest, FitsTheWidthOfAnUnwrappedLabelOnTheNextFrame) {
  auto& label = root->AddChild<Text>("Label");
  label.SetFontSize(40);
  label.SetText("Wide");
  label.SetWrap(false);
  label.SetSize({1, 50});
  label.SetActive(false);
  auto& resizer = label.AddChild<ResizeText>("Resizer");
  resizer.SetTextLabel(&label);
  resizer.SetRectToResize(&label);
  resizer.SetWaitForNextFrame(true);
  label.SetActive(true);
  // Activation alone leaves the width as it was; the step then fits it. Only the width changes for
  // an unwrapped label, so the height stays 50.
  EXPECT_EQ(label.Size().x, 1);
  app.Step();
  EXPECT_GT(label.Size().x, 1);
  EXPECT_EQ(label.Size().y, 50);
}

}  // namespace
}  // namespace engine
