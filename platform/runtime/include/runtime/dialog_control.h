// What a person does to a dialog, and what can be seen of it: the host
// program's script runner and the tests act through these.
#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ge_dialog.h"
#include "user_area.h"

namespace host {

// Dialogs that are open, oldest first.
std::vector<GeDialog*> OpenDialogs();
// Called when a modal dialog opens, to act as the person in front of it
// (fill its gadgets, press OK or cancel). Without one, a modal dialog closes
// at once as if its close button was pressed.
using ModalDriver = std::function<void(GeDialog*)>;
void SetModalDriver(ModalDriver driver);

// Each answers false with `error` set when the action cannot be done (no
// such gadget, a value that does not fit the gadget).
//
// Sets a gadget's value as the person would, then runs the dialog's command
// for it. Text by kind: check box true/false, combo box the entry's value,
// radio group the chosen button's id, numbers, text, a file name.
bool UserSetValue(GeDialog* dialog, int32_t id, const std::string& text, std::string* error);
// Presses a button, a bitmap button or a menu entry.
bool UserPress(GeDialog* dialog, int32_t id, std::string* error);
// Selects a list-view row (the command gets 'meva' = 102 and the row).
bool UserSelectRow(GeDialog* dialog, int32_t id, int32_t row, std::string* error);
// Drops the first object of the active document with this name into a link box.
bool UserDropObject(GeDialog* dialog, int32_t id, const std::string& objectName,
                    std::string* error);
// Closes the dialog as its close button would (ask close runs); false when it stays open.
bool UserClose(GeDialog* dialog);

int32_t DialogPluginId(const GeDialog* dialog);
int32_t DialogResourceId(const GeDialog* dialog);

// Every gadget with its kind, value, state and entries; menus; title.
nlohmann::ordered_json DialogToDump(const GeDialog* dialog);
// One gadget of the dialog (with what it holds), or null when there is none.
nlohmann::ordered_json GadgetToDump(const GeDialog* dialog, int32_t id);

// PNG pictures: the dialog laid out simply from its resource, or one user area.
bool WriteDialogPng(const GeDialog* dialog, const std::string& path, std::string* error);
bool WriteUserAreaPng(const GeDialog* dialog, int32_t id, const std::string& path,
                      std::string* error);
// A gadget's place in the dialog's picture, in pixels from its top left.
struct GadgetRect {
  int32_t x = 0, y = 0, width = 0, height = 0;
};
// Where the dialog's picture places each gadget, by id (groups the resource
// leaves unnamed by the ids the dialog gave them). Every page of a tab group
// is placed where its front page goes, so any page can be looked at. Bitmap
// buttons are sized by their images' headers; no image is decoded.
std::map<int32_t, GadgetRect> GadgetRects(const GeDialog* dialog);
// The raster a user area drew, or none. An area draws when it is looked at
// (here, in pictures, or for its texts) after a redraw was asked for, so
// look again after a change rather than keeping the pointer.
const BaseBitmap* UserAreaRaster(const GeDialog* dialog, int32_t id);
const BaseBitmap* UserAreaRaster(const GeUserArea& area);
// The texts the area's last drawing wrote, with their places, in order.
struct DrawnText {
  std::string text;
  int32_t x, y;
  bool operator==(const DrawnText& o) const { return text == o.text && x == o.x && y == o.y; }
};
std::vector<DrawnText> DrawnTexts(const GeUserArea& area);
// How user areas write text: the host's fixed-cell font unless a window gives
// its own face while it runs (pictures made headless stay the same on every
// machine). Widths and the line height are what the areas' measuring calls
// answer, so a plug-in lays its text out for the face that draws it.
class AreaTextFace {
 public:
  virtual ~AreaTextFace() = default;
  virtual int32_t Width(const std::string& utf8) const = 0;
  virtual int32_t LineHeight() const = 0;
  // Writes the text with its top-left corner at (x, y); a background with a
  // component below 0 leaves the raster as it is between the letters.
  virtual void Draw(BaseBitmap& raster, const std::string& utf8, int32_t x, int32_t y,
                    const Vec3& foreground, const Vec3& background) const = 0;
};
// The face stays the caller's; none puts the fixed-cell font back.
void SetAreaTextFace(const AreaTextFace* face);
// The interface colours areas draw with (kColorBackground, kColorText), 0 to
// 1; a window gives its own while it runs. Reset puts the host's back.
void SetInterfaceColours(const Vec3& background, const Vec3& text);
void ResetInterfaceColours();
// Gives a user area the size a window's layout made for it: its raster takes
// that size and the area draws again when next looked at. False for a gadget
// that is no attached user area or a size below one pixel.
bool ResizeUserArea(GeDialog* dialog, int32_t id, int32_t width, int32_t height);
// Lets a bitmap button whose image came from a file drop its decoded picture
// (a window does so for buttons long out of view); the file is decoded again
// when the picture is next needed. False when there is nothing to drop or the
// picture could not be read again (one copied from a bitmap).
bool ForgetButtonPicture(GeDialog* dialog, int32_t id);

}  // namespace host
