/*
 * Plans each sheet before drawing it, because the image size follows from the plan. A character
 * gets rows of shots gathered from the rig's skins and clips, posed one per cell; the kit's
 * sprites are placed left to right with wrapping, then painted with captions and, when there is a
 * panel, a sample dialog. Sprites are reached through pointers into the caller's vector, so it
 * must stay unchanged meanwhile. Transforms sit between save and restore on the shared cairo
 * context, so one drawing cannot shift the next.
 */
#include "preview.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "pose.h"

namespace content {

using ordered_json = nlohmann::ordered_json;

namespace {

constexpr int kCell = 300;
constexpr int kRowHeight = 340;  // room above a character for its jumps
constexpr double kCharacterScale = 1.4;
constexpr int kLabelHeight = 34;

void Fill(cairo_t* cr, double r, double g, double b) {
  cairo_set_source_rgb(cr, r, g, b);
  cairo_paint(cr);
}

// Centres the ink of the text on x, with y as the baseline. Ink starts x_bearing right of the pen
// position, so that is taken off too: at x 150, width 60 and bearing 2 the pen starts at 118 and
// the ink spans 120 to 180.
void Label(cairo_t* cr, double x, double y, const std::string& text) {
  cairo_select_font_face(cr, "Dosis", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 20);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  cairo_set_source_rgb(cr, 0.25, 0.22, 0.3);
  cairo_move_to(cr, x - extents.width / 2 - extents.x_bearing, y);
  cairo_show_text(cr, text.c_str());
}

// Paints in the order of the list, later poses over earlier ones. A pose whose sprite name has no
// picture in the map is passed over without an error.
void DrawPose(cairo_t* cr, const std::vector<PartPose>& poses,
              const std::map<std::string, const Sprite*>& byPath) {
  for (const PartPose& pose : poses) {
    auto found = byPath.find(pose.Sprite);
    if (found == byPath.end()) continue;
    const Image& picture = found->second->Picture;
    cairo_save(cr);
    // Cairo's matrix fields run xx, yx, xy, yy, x0, y0, so x becomes A*x + C*y + E.
    // cairo_transform multiplies this into the current matrix, which keeps the cell's shift and
    // scale.
    cairo_matrix_t m{pose.World.A, pose.World.B, pose.World.C,
                     pose.World.D, pose.World.E, pose.World.F};
    cairo_transform(cr, &m);
    // Pivot is a fraction of the picture's size. Shifting by it puts the pivot at the local
    // origin, which the matrix turns and scales about: 0.5 of an 80 pixel width gives -40.
    cairo_set_source_surface(cr, picture.Surface(), -pose.Pivot[0] * picture.Width(),
                             -pose.Pivot[1] * picture.Height());
    cairo_paint_with_alpha(cr, std::clamp(pose.Alpha, 0.0, 1.0));
    cairo_restore(cr);
  }
}

}  // namespace

void WriteCharacterSheet(const ordered_json& rig, const std::vector<Sprite>& sprites,
                         const std::filesystem::path& path) {
  std::map<std::string, const Sprite*> byPath;
  for (const Sprite& sprite : sprites) byPath[sprite.Path] = &sprite;

  struct Shot {
    std::string Skin, Clip;
    double Time;
    std::string Caption;
  };
  std::vector<Shot> rows[3];
  // A character without team colours (an enemy) has one look, so its rest pose is shown once.
  bool skinned = false;
  // BuildRig lists a skin even when no part differs in it, as an empty object, so a filled entry
  // is what counts. The rig is const here, so operator[] needs the key to exist.
  for (const auto& [skin, parts] : rig["skins"].items()) skinned = skinned || !parts.empty();
  if (skinned) {
    for (const auto& [skin, parts] : rig["skins"].items()) rows[0].push_back({skin, "", 0, skin});
  } else {
    rows[0].push_back({"", "", 0, "rest"});
  }
  // Clip poses go round the character's skins, so each colour is seen in motion too.
  std::vector<std::string> skins;
  for (const auto& [skin, parts] : rig["skins"].items()) skins.push_back(skin);
  size_t skinIndex = 0;
  for (const auto& [clip, data] : rig["clips"].items()) {
    // The per-colour copies look like the clip they copy.
    if (clip.starts_with("Color")) continue;
    const double duration = data["duration"].get<double>();
    // The strongest moment of a clip is usually just before its middle.
    const double at = clip.starts_with("attack") ? duration * 0.35 : duration * 0.45;
    // The index moves only for clips that are shown, so with three skins the first four get skins
    // 0, 1, 2 and 0. The modulo never meets an empty list, because skinned implies a skin.
    rows[1].push_back({skinned ? skins[skinIndex++ % skins.size()] : "", clip, at, clip});
  }
  // The clip that most needs its timing seen, frame by frame: the attack, or an enemy's flinch.
  const std::string timed = rig["clips"].contains("attack") ? "attack" : "getdamage";
  if (rig["clips"].contains(timed)) {
    const double duration = rig["clips"][timed]["duration"].get<double>();
    constexpr int kFrames = 6;
    for (int i = 0; i < kFrames; ++i) {
      // Dividing by kFrames - 1 includes both ends: a clip of 0.5 s is shown at 0, 0.1, 0.2, 0.3,
      // 0.4 and 0.5.
      const double at = duration * i / (kFrames - 1);
      rows[2].push_back({skinned ? skins[std::min<size_t>(1, skins.size() - 1)] : "", timed, at,
                         fmt::format("{} {:.2f} s", timed, at)});
    }
  }
  const int columns = static_cast<int>(std::max({rows[0].size(), rows[1].size(), rows[2].size()}));
  // The row of timed frames is dropped when empty, while the clip row keeps its place even for a
  // rig without clips.
  const int rowCount = rows[2].empty() ? 2 : 3;
  Image sheet(columns * kCell, rowCount * (kRowHeight + kLabelHeight));
  cairo_t* cr = cairo_create(sheet.Surface());
  Fill(cr, 0.80, 0.89, 0.93);
  for (int row = 0; row < rowCount; ++row) {
    for (size_t i = 0; i < rows[row].size(); ++i) {
      const Shot& shot = rows[row][i];
      const double cx = kCell * (static_cast<double>(i) + 0.5);
      // Characters stand above their origin, so it sits low in the cell.
      const double cy = row * (kRowHeight + kLabelHeight) + kRowHeight * 0.66;
      cairo_save(cr);
      // Moves to the cell before scaling; in the other order the cell's position would be enlarged
      // by 1.4 as well.
      cairo_translate(cr, cx, cy);
      cairo_scale(cr, kCharacterScale, kCharacterScale);
      DrawPose(cr, PoseRig(rig, shot.Skin, shot.Clip, shot.Time), byPath);
      cairo_restore(cr);
      Label(cr, cx, (row + 1) * (kRowHeight + kLabelHeight) - kLabelHeight * 0.4, shot.Caption);
    }
  }
  cairo_destroy(cr);
  sheet.WritePng(path);
}

namespace {

// Draws a 9-sliced sprite stretched to w x h, corners kept, edges and middle stretched.
void DrawSliced(cairo_t* cr, const Sprite& sprite, double x, double y, double w, double h) {
  // Slice must be set, and is read as left, top, right, bottom. Borders must be above zero and
  // leave a middle, since strip sizes are divisors below.
  const auto [l, t, r, b] = *sprite.Slice;
  const double sw = sprite.Picture.Width();
  const double sh = sprite.Picture.Height();
  const double srcX[] = {0, static_cast<double>(l), sw - r, sw};
  const double srcY[] = {0, static_cast<double>(t), sh - b, sh};
  const double dstX[] = {x, x + l, x + w - r, x + w};
  const double dstY[] = {y, y + t, y + h - b, y + h};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      // Corners get scale 1. With borders of 20, a picture 100 wide stretched to 300 has its
      // middle go from 60 to 260, a scale of 4.33.
      const double scaleX = (dstX[col + 1] - dstX[col]) / (srcX[col + 1] - srcX[col]);
      const double scaleY = (dstY[row + 1] - dstY[row]) / (srcY[row + 1] - srcY[row]);
      cairo_save(cr);
      // Paint fills whatever the clip allows, so the clip confines the picture to this cell.
      cairo_rectangle(cr, dstX[col], dstY[row], dstX[col + 1] - dstX[col],
                      dstY[row + 1] - dstY[row]);
      cairo_clip(cr);
      cairo_translate(cr, dstX[col], dstY[row]);
      cairo_scale(cr, scaleX, scaleY);
      cairo_set_source_surface(cr, sprite.Picture.Surface(), -srcX[col], -srcY[row]);
      // Repeats the border pixels outside the picture, so a stretched edge does not blend with
      // transparency.
      cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
      cairo_paint(cr);
      cairo_restore(cr);
    }
  }
}

}  // namespace

// Text in the title face with the kit's thick dark outline.
void Title(cairo_t* cr, double cx, double baseline, double size, const std::string& text, double r,
           double g, double b) {
  cairo_save(cr);
  // The toy font API reaches only regular and bold; the game itself draws titles in ExtraBold.
  cairo_select_font_face(cr, "Dosis", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  cairo_move_to(cr, cx - extents.width / 2 - extents.x_bearing, baseline);
  cairo_text_path(cr, text.c_str());
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, size * 0.16);
  cairo_set_source_rgb(cr, 0.17, 0.13, 0.21);
  // Keeps the path for the fill, which then covers the inner half of the stroke: at size 64 the
  // line is 10.24 wide and about 5.12 shows outside the letters.
  cairo_stroke_preserve(cr);
  cairo_set_source_rgb(cr, r, g, b);
  cairo_fill(cr);
  cairo_restore(cr);
}

void DrawSprite(cairo_t* cr, const Sprite& sprite, double cx, double cy, double scale = 1) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, sprite.Picture.Surface(), -sprite.Picture.Width() / 2.0,
                           -sprite.Picture.Height() / 2.0);
  cairo_paint(cr);
  cairo_restore(cr);
}

// A dialog as a screen would build it from the kit, to judge the pieces together.
void DrawSampleDialog(cairo_t* cr, const std::map<std::string, const Sprite*>& kit, double x,
                      double y) {
  auto has = [&](const char* name) { return kit.contains(name); };
  // These five are required; icons and toggles are tested one at a time below. Those passed to
  // DrawSliced must also carry a Slice.
  if (!has("ui/panel") || !has("ui/ribbon") || !has("ui/button_green") || !has("ui/close_button") ||
      !has("ui/panel_inner")) {
    return;
  }
  const double w = 760;
  const double h = 700;
  DrawSliced(cr, *kit.at("ui/panel"), x, y + 50, w, h);
  DrawSliced(cr, *kit.at("ui/ribbon"), x + 90, y, w - 180, kit.at("ui/ribbon")->Picture.Height());
  Title(cr, x + w / 2, y + 92, 64, "Settings", 1, 1, 1);
  DrawSprite(cr, *kit.at("ui/close_button"), x + w - 30, y + 70);
  const char* rows[][2] = {{"ui/icons/sound_on", "Sound"},
                           {"ui/icons/music_off", "Music"},
                           {"ui/icons/settings", "Vibration"}};
  for (int i = 0; i < 3; ++i) {
    const double rowY = y + 170 + i * 145;
    DrawSliced(cr, *kit.at("ui/panel_inner"), x + 60, rowY, w - 120, 130);
    if (kit.contains(rows[i][0])) DrawSprite(cr, *kit.at(rows[i][0]), x + 130, rowY + 65, 0.9);
    cairo_save(cr);
    cairo_select_font_face(cr, "Dosis", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 46);
    cairo_set_source_rgb(cr, 0.36, 0.25, 0.18);
    cairo_move_to(cr, x + 200, rowY + 82);
    cairo_show_text(cr, rows[i][1]);
    cairo_restore(cr);
    const char* toggle = i == 1 ? "ui/toggle_off" : "ui/toggle_on";
    if (kit.contains(toggle)) DrawSprite(cr, *kit.at(toggle), x + w - 170, rowY + 65);
  }
  DrawSliced(cr, *kit.at("ui/button_green"), x + w / 2 - 170, y + h - 100, 340, 116);
  Title(cr, x + w / 2, y + h - 28, 56, "Play", 1, 1, 1);
}

void WriteKitSheet(const std::vector<Sprite>& sprites, const std::filesystem::path& path) {
  constexpr int kWidth = 1600;
  constexpr int kGap = 24;
  // Lay the sprites out in rows; a sliced sprite is shown as drawn and stretched beside it.
  struct Item {
    const Sprite* Source;
    double X, Y, W, H;
    bool Stretched;
  };
  std::vector<Item> items;
  double x = kGap;
  double y = kGap;
  double rowHeight = 0;
  // Wraps when the item and its right gap would pass the sheet. A full-width item still fits at a
  // row's start: 24 + 1552 + 24 is exactly 1600.
  auto place = [&](const Sprite& sprite, double w, double h, bool stretched) {
    if (x + w + kGap > kWidth) {
      x = kGap;
      y += rowHeight + kGap + kLabelHeight;
      rowHeight = 0;
    }
    items.push_back({&sprite, x, y, w, h, stretched});
    x += w + kGap;
    rowHeight = std::max(rowHeight, h);
  };
  for (const Sprite& sprite : sprites) {
    const double w = std::min(sprite.Picture.Width(), kWidth - 2 * kGap);
    const double h = sprite.Picture.Height() * (w / sprite.Picture.Width());
    place(sprite, w, h, false);
    if (sprite.Slice) {
      place(sprite, std::min<double>(sprite.Picture.Width() * 1.8, kWidth - 2 * kGap),
            sprite.Picture.Height() * 1.25, true);
    }
  }
  std::map<std::string, const Sprite*> kit;
  for (const Sprite& sprite : sprites) kit[sprite.Path] = &sprite;
  const bool dialog = kit.contains("ui/panel");
  constexpr int kDialogHeight = 820;
  // Lies below the last row and its captions, and doubles as the sheet's height when there is no
  // dialog.
  const double dialogTop = y + rowHeight + kGap + kLabelHeight;
  const int height = static_cast<int>(dialogTop + (dialog ? kDialogHeight : 0));
  Image sheet(kWidth, height);
  cairo_t* cr = cairo_create(sheet.Surface());
  Fill(cr, 0.80, 0.89, 0.93);
  for (const Item& item : items) {
    if (item.Stretched) {
      DrawSliced(cr, *item.Source, item.X, item.Y, item.W, item.H);
    } else {
      cairo_save(cr);
      cairo_translate(cr, item.X, item.Y);
      cairo_scale(cr, item.W / item.Source->Picture.Width(),
                  item.H / item.Source->Picture.Height());
      cairo_set_source_surface(cr, item.Source->Picture.Surface(), 0, 0);
      cairo_paint(cr);
      cairo_restore(cr);
    }
    // Without a '/' find gives npos, and npos + 1 wraps to 0, so the whole path is kept.
    std::string caption = item.Source->Path.substr(item.Source->Path.find('/') + 1);
    if (item.Stretched) caption += " (stretched)";
    Label(cr, item.X + item.W / 2, item.Y + item.H + kLabelHeight * 0.7, caption);
  }
  // 760 must match the dialog width set in DrawSampleDialog for the dialog to be centred.
  if (dialog) DrawSampleDialog(cr, kit, (kWidth - 760) / 2.0, dialogTop);
  cairo_destroy(cr);
  sheet.WritePng(path);
}

}  // namespace content
