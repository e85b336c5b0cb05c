/*
 * Drives UI helper components in a windowless app and checks what they leave on labels, materials,
 * nodes, anchors and cameras. The fixture supplies the current font library, a loaded scene root
 * and a whole-frame step. Components are often switched off while they are configured, because
 * several act on being enabled. Their effects show at once, after an app step, or only at the end
 * of a frame. The texture case needs none of this and runs outside the fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/ui_helpers/camera_utils.h"
#include "core/ui_helpers/engine_ui_utils.h"
#include "core/ui_helpers/rotate.h"
#include "core/ui_helpers/screen_fitters.h"
#include "core/ui_helpers/set_material_property.h"
#include "core/ui_helpers/set_text.h"
#include "core/ui_helpers/text_material_utils.h"
#include "core/ui_helpers/texture_utils.h"
#include "engine/app.h"
#include "engine/camera.h"
#include "engine/draw/image.h"
#include "engine/text/fonts.h"
#include "engine/ui/anchor_layout.h"
#include "engine/ui/scroll_view.h"

namespace core {
namespace {

class UiHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::FontLibrary::SetCurrent(&fonts);
    fonts.SetDefaultFont("Dosis-Medium");
    root = &app.Scenes().AddLoaded("Ui").Root();
  }
  void TearDown() override { engine::FontLibrary::SetCurrent(nullptr); }
  // An app step alone is enough for starts and updates; work left for the end of the frame also
  // needs the scheduler's EndFrame.
  void Frame() {
    app.Step();
    engine::Scheduler::Current().EndFrame();
  }

  // Declared before the app so that it is destroyed after it: the nodes' texts go first, then the
  // fonts. TearDown has cleared the current pointer by then.
  engine::FontLibrary fonts{"/usr/share/fonts/opentype/dosis"};
  engine::App app{{.Windowless = true}};
  engine::Node* root = nullptr;
};

TEST_F(UiHelpersTest, ResizableTextFitsTheBoxOfItsTargetLabel) {
  auto& setText = root->AddChild<ResizableSetText>("Price");
  // Kept off until the target, box, direction and padding are all set, so no fit runs on half a
  // configuration.
  setText.SetActive(false);
  auto& own = setText.AddChild<engine::Text>("Own");
  auto& target = root->AddChild<engine::Text>("Target");
  target.SetFontSize(40);
  target.SetWrap(true);
  target.SetSize({400, 1});
  auto& box = root->AddChild<engine::Node>("Box");
  // A height of 1 is far from any fitted height, so a fit that never ran would show.
  box.SetSize({400, 1});
  setText.SetLabelTarget(&target);
  setText.SetRectToResize(&box);
  setText.SetResizeType(ResizableSetText::EResizeType::Vertical);
  setText.SetPaddingToAdd(10);
  setText.SetActive(true);

  setText.SetText("Forty coins");
  EXPECT_EQ(target.GetText(), "Forty coins");  // the target, not the own label
  EXPECT_EQ(own.GetText(), "");
  const float fitted = target.PreferredSize().y + 10;
  // 11 is the starting height of 1 plus the padding of 10: the text itself must have added height.
  EXPECT_GT(fitted, 11);
  // The vertical kind changes the height alone; the width stays at 400.
  EXPECT_EQ(box.Size(), (glm::vec2{400, fitted}));

  setText.SetText("Sixty coins");  // the same height: the box stays
  EXPECT_EQ(box.Size().y, fitted);
  setText.SetMinimumTotalSize(500);
  // The longer text wraps onto more lines, so its size changes and the fit runs again. Text and
  // padding together stay under 500, so the minimum decides the height.
  setText.SetText("Forty coins, and a chest of gems for each day that you play on");
  EXPECT_EQ(box.Size().y, 500);

  // Disabled, it forgets the last size: enabled again it fits even the same text.
  setText.SetMinimumTotalSize(0);
  setText.SetActive(false);
  // Set by hand to a wrong height, so the last check passes only if enabling writes the box again.
  box.SetSize({400, 3});
  setText.SetActive(true);
  EXPECT_EQ(box.Size().y, target.PreferredSize().y + 10);
}

TEST_F(UiHelpersTest, SetTextBaseWritesItsOwnLabelAndFontMaterial) {
  auto& setText = root->AddChild<SetTextBase>("Title");
  auto& label = setText.AddChild<engine::Text>("Label");
  Material gold("Gold");
  // The label has no colour of its own set here; the colour expected below can come only from this
  // face property.
  gold.AddProperty(kFaceColorProperty, engine::Color::FromHex(0xffd040));
  setText.SetText("Victory");
  setText.SetFontMaterial(gold);
  EXPECT_EQ(label.GetText(), "Victory");
  EXPECT_EQ(label.GetColor(), engine::Color::FromHex(0xffd040));

  auto& bare = root->AddChild<SetTextBase>("NoLabel");
  bare.SetText("lost");  // nothing to write into, and no failure
  EXPECT_EQ(TextMaterialUtils::GetMaterialTag(gold), "<material=\"Gold\">");
}

TEST_F(UiHelpersTest, MaterialPropertyIsWrittenAfterEachFrameOnlyWhenTheMaterialHasIt) {
  auto glow = std::make_shared<Material>("Glow");
  glow->AddProperty("_Intensity", 0.0f);
  // Looks the property up anew on each call. std::get throws if the stored value is no longer a
  // float, so a write of the wrong kind fails too.
  const auto intensity = [&] { return std::get<float>(*glow->Find("_Intensity")); };

  auto& missing = root->AddChild<SetMaterialProperty>("Missing");
  missing.SetMaterial(glow);
  missing.SetPropertyName("_Intensty");  // not a property of the material
  // The 9 must not reach the material, which this component shares with the driver below; the
  // intensity read there is still 0.
  missing.SetFloatValue(9);
  missing.StartAnimation();
  EXPECT_FALSE(missing.IsAnimating());

  auto& driver = root->AddChild<SetMaterialProperty>("Driver");
  driver.SetMaterial(glow);
  driver.SetPropertyName("_Intensity");
  driver.SetPropertyType(SetMaterialProperty::MaterialPropertyType::Float);
  driver.StartAnimation();
  // Set after the start, so the value has to be read when it is written, not captured when the
  // animation starts.
  driver.SetFloatValue(0.5f);
  EXPECT_EQ(intensity(), 0);  // written after the frame's updates, not at once
  Frame();
  EXPECT_EQ(intensity(), 0.5f);
  driver.SetFloatValue(0.75f);
  Frame();
  EXPECT_EQ(intensity(), 0.75f);

  driver.StopAnimation();
  driver.StartAnimation();  // a restart between frames writes once per frame still
  driver.SetActive(false);  // and disabling ends it
  // This value must not arrive: the material keeps 0.75 from the last frame in which the driver
  // was active.
  driver.SetFloatValue(1);
  Frame();
  EXPECT_EQ(intensity(), 0.75f);
}

// Each kind writes its own value field; one set to animate on enable starts when it is enabled.
TEST_F(UiHelpersTest, MaterialPropertyWritesTheValueOfItsKindAndCanStartWhenEnabled) {
  using Kind = SetMaterialProperty::MaterialPropertyType;
  auto look = std::make_shared<Material>("Look");
  // The starting values differ from the expected ones, so a property that is never written fails
  // its case.
  look->AddProperty("_Count", 0);
  look->AddProperty("_Tint", engine::Color::White());
  look->AddProperty("_Face", std::string("plain.png"));
  const engine::Color red{1, 0, 0, 1};
  struct Case {
    const char* property;
    Kind kind;
    Material::Value expected;
  };
  for (const Case& c : {Case{"_Count", Kind::Integer, 7}, Case{"_Tint", Kind::Color, red},
                        Case{"_Face", Kind::Texture, std::string("gold.png")}}) {
    auto& driver = root->AddChild<SetMaterialProperty>(c.property);
    // Off while it is configured, so that the later SetActive(true) is what starts the animation.
    driver.SetActive(false);
    driver.SetMaterial(look);
    driver.SetPropertyName(c.property);
    driver.SetPropertyType(c.kind);
    driver.SetAnimateOnEnable(true);
    // Every value field is filled whatever the kind, so a driver reading the wrong field is
    // caught: the integer case would get 2.5 instead of 7.
    driver.SetIntegerValue(7);
    driver.SetFloatValue(2.5f);
    driver.SetColorValue(red);
    driver.SetTextureValue("gold.png");
    EXPECT_FALSE(driver.IsAnimating());
    driver.SetActive(true);
    // The first frame lets the enabled driver start, the second lets it write.
    Frame();
    EXPECT_TRUE(driver.IsAnimating()) << c.property;
    Frame();
    EXPECT_EQ(*look->Find(c.property), c.expected) << c.property;
  }
  auto& idle = root->AddChild<SetMaterialProperty>("Idle");  // not set to animate on enable
  idle.SetActive(false);
  idle.SetMaterial(look);
  idle.SetPropertyName("_Count");
  idle.SetActive(true);
  Frame();
  EXPECT_FALSE(idle.IsAnimating());
}

TEST_F(UiHelpersTest, ScalerFitsTheTargetSizeIntoItsCanvas) {
  auto& canvas = root->AddChild<engine::Node>("Canvas");
  canvas.SetSize({540, 1920});
  auto& scaler = canvas.AddChild<UIScaler>("Content");
  scaler.SetScale(2);
  scaler.SetCanvas(&canvas);
  scaler.SetTargetScreenSize({1080, 1920});
  app.Step();  // started
  // The tighter axis decides: 540/1080 = 0.5 against 1920/1920 = 1, so the original scale of 2
  // becomes 2 x 0.5 = 1.
  EXPECT_EQ(scaler.Scale(), (glm::vec2{1, 1}));

  canvas.SetSize({1080, 960});
  scaler.SetActive(false);
  scaler.SetActive(true);  // scales again from the remembered scale
  // Now the height is tighter, 960/1920 = 0.5, again giving 1. Scaling from the current 1 instead
  // of the remembered 2 would give 0.5.
  EXPECT_EQ(scaler.Scale(), (glm::vec2{1, 1}));
  canvas.SetSize({2160, 3840});
  scaler.SetActive(false);
  scaler.SetActive(true);
  // Both axes give 2, so 2 x 2 = 4.
  EXPECT_EQ(scaler.Scale(), (glm::vec2{4, 4}));
}

TEST_F(UiHelpersTest, SafeAreaResizerAnchorsToTheSafeAreaAndTheListStartsAtTheTop) {
  app.GetScreen().SetSafeAreaInsets(0, 96, 0, 192);
  auto& screen = root->AddChild<engine::AnchorLayout>("Screen");
  screen.SetSize(engine::kReferenceSize);
  screen.SetPivot({0, 0});
  auto& hud = screen.AddChild<SafeAreaResizer>("Hud");
  app.Step();
  // The anchor is kept by the parent layout, not by the node, so it is looked up on the screen.
  const engine::Anchor* anchor = screen.FindAnchor(hud);
  ASSERT_NE(anchor, nullptr);
  // The insets become fractions of the screen height of 1920: 96/1920 = 0.05 at one end and 1 -
  // 192/1920 = 0.9 at the other.
  EXPECT_EQ(anchor->Min, (glm::vec2{0, 0.05f}));
  EXPECT_EQ(anchor->Max, (glm::vec2{1, 0.9f}));

  auto& normalizer = root->AddChild<ScrollRectNormalizer>("Rewards");
  normalizer.SetActive(false);
  auto& list = normalizer.AddChild<engine::ScrollView>("List");
  list.SetSize({400, 200});
  list.Content().SetSize({400, 1000});
  // Starts at the opposite end from the expected 1, so enabling the normalizer has to move the
  // list.
  list.SetNormalizedPosition({0, 0});
  normalizer.SetActive(true);
  EXPECT_EQ(list.NormalizedPosition().y, 1);
}

TEST_F(UiHelpersTest, OverrideSortLiftsReusesAndGivesInputBack) {
  EngineUIUtils utils;
  auto& button = root->AddChild<engine::Node>("Play");
  utils.OverrideSort(button, 10, false);
  EXPECT_TRUE(button.GetSortingOverride().Overrides);
  EXPECT_EQ(button.GetSortingOverride().Order, 10);
  EXPECT_FALSE(button.IsInteractable());

  utils.OverrideSort(button, 20, true);  // the same lift, new order, clickable now
  EXPECT_EQ(button.GetSortingOverride().Order, 20);
  EXPECT_TRUE(button.IsInteractable());

  // Blocks input again first, so the check after the removal shows that input is given back and
  // was not merely still on.
  utils.OverrideSort(button, 30, false);
  utils.RemoveOverrideSort(button);
  EXPECT_FALSE(button.GetSortingOverride().Overrides);
  EXPECT_TRUE(button.IsInteractable());

  auto& image = root->AddChild<engine::Image>("Portrait");
  utils.SetImageSilhouette(&image, true);
  EXPECT_EQ(image.GetColor(), engine::Color::Black());
  utils.SetImageSilhouette(&image, false);
  EXPECT_EQ(image.GetColor(), engine::Color::White());
  utils.SetImageSilhouette(nullptr, true);
}

TEST_F(UiHelpersTest, CamerasAreFoundByTagAndFoundAgainWhenReplaced) {
  EXPECT_EQ(CameraUtils::PopupsCamera(), nullptr);
  auto& first = root->AddChild<engine::Camera>("Popups");
  first.SetTag("PopupsCamera");
  EXPECT_EQ(CameraUtils::PopupsCamera(), &first);
  first.Destroy();
  app.Step();
  auto& second = root->AddChild<engine::Camera>("Popups");
  second.SetTag("PopupsCamera");
  // The first camera was found and then destroyed, so a remembered pointer must be dropped and the
  // tag searched again.
  EXPECT_EQ(CameraUtils::PopupsCamera(), &second);
}

TEST_F(UiHelpersTest, RotateTurnsAHundredDegreesAGameSecond) {
  auto& coin = root->AddChild<Rotate>("Coin");
  coin.SetRotation(15);
  for (int step = 0; step < engine::kStepsPerSecond; ++step) app.Step();
  // One game second of steps gives about 100 degrees; the tolerance of 2 allows for a step that
  // does not turn the coin.
  EXPECT_NEAR(coin.Angles().y, 100, 2);
  EXPECT_EQ(coin.Rotation(), 15);
  // The turn is drawn as a horizontal squeeze by its cosine: near 100 degrees that is about -0.17,
  // so the coin is mirrored.
  EXPECT_NEAR(coin.Scale().x, std::cos(coin.Angles().y * 3.14159265f / 180), 1e-5);
}

TEST(TextureUtils, SpriteTextureIsSharedAtFullWidthAndCopiedOtherwise) {
  auto atlas = std::make_shared<Texture>();
  atlas->Width = 3;
  atlas->Height = 2;
  // Each pixel's colour is its index, so the rows read 0 1 2 and 3 4 5 and a copied pixel tells
  // where it came from.
  for (uint8_t i = 0; i < 6; ++i) atlas->Rgba.insert(atlas->Rgba.end(), {i, i, i, 255});

  // The rectangle covers just the second row, yet the same atlas comes back: full width is enough
  // for sharing.
  EXPECT_EQ(TextureUtils::TextureFromSprite({atlas, {{0, 1}, {3, 1}}}), atlas);

  const auto copy = TextureUtils::TextureFromSprite({atlas, {{1, 0}, {2, 2}}});
  ASSERT_NE(copy, atlas);
  EXPECT_EQ(copy->Width, 2);
  EXPECT_EQ(copy->Height, 2);
  // Four bytes a pixel put the reds at 0, 4, 8 and 12. Columns 1 and 2 of both rows give 1, 2, 4,
  // 5.
  const std::vector<uint8_t> reds = {copy->Rgba[0], copy->Rgba[4], copy->Rgba[8], copy->Rgba[12]};
  EXPECT_EQ(reds, (std::vector<uint8_t>{1, 2, 4, 5}));

  // Column 2 plus a width of 2 ends at 4, past the atlas width of 3.
  EXPECT_THROW(TextureUtils::TextureFromSprite({atlas, {{2, 0}, {2, 1}}}), std::out_of_range);
  EXPECT_THROW(TextureUtils::TextureFromSprite({nullptr, {}}), std::invalid_argument);
}

}  // namespace
}  // namespace core
