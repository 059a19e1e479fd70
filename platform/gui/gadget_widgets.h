// A widget for each gadget of a dialog: it shows the gadget's state from the
// model and sends a person's changes back as actions of the Session.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

struct GadgetState;
class HostString;

namespace gui {

// A host text as the window shows it.
QString HostText(const HostString& s);

class DialogView;

class GadgetWidget {
 public:
  GadgetWidget(DialogView& view, int32_t id) : view_(view), id_(id) {}
  virtual ~GadgetWidget();
  GadgetWidget(const GadgetWidget&) = delete;
  GadgetWidget& operator=(const GadgetWidget&) = delete;

  int32_t Id() const { return id_; }
  QWidget* Widget() const { return widget_; }
  // Shows the model's state; sends nothing back.
  virtual void Show(const GadgetState& g) = 0;

  // Containers (groups, page groups, pages) lay out their children's widgets.
  virtual bool IsContainer() const { return false; }
  virtual void ClearChildren() {}
  virtual void Place(QWidget* /*child*/, const GadgetState& /*child*/, int /*index*/) {}
  // The children the container's widgets were made for, in order.
  std::vector<int32_t> builtChildren;

 protected:
  DialogView& view_;
  const int32_t id_;
  QPointer<QWidget> widget_;
};

// The widget for a gadget of any kind of the layout format; none for a kind
// that has no widget of its own (radio buttons: their group makes them).
std::unique_ptr<GadgetWidget> MakeGadgetWidget(DialogView& view, const GadgetState& g);
// The four custom GUIs (file name, bitmap button, hyperlink, link box).
std::unique_ptr<GadgetWidget> MakeCustomGuiWidget(DialogView& view, const GadgetState& g);

// Drags of objects from the document tree carry the object's name as this type.
inline constexpr const char* kObjectNameMime = "application/x-c4dhost-object-name";

}  // namespace gui
