// Widgets of the standard gadget kinds, one class per kind, and the table
// that picks one for a gadget.
#include "gadget_widgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStringList>
#include <QTabWidget>
#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "dialog_view.h"
#include "runtime/gadget_view.h"
#include "session.h"
#include "thumbnail_grid.h"
#include "user_area_view.h"

namespace gui {

GadgetWidget::~GadgetWidget() {
  // The widget may already be gone with its parent; otherwise it leaves its
  // layout now and is deleted once control is back in the event loop (a
  // signal of its own may be what led here).
  if (widget_) {
    widget_->hide();
    widget_->setParent(nullptr);
    widget_->deleteLater();
  }
}

QString HostText(const HostString& s) {
  return QString::fromStdString(s.ToUtf8());
}

namespace {

template <typename T>
T ValueOr(const GadgetState& g, T fallback) {
  const T* v = std::get_if<T>(&g.value);
  return v ? *v : fallback;
}

void MinimumSize(QWidget* w, const GadgetState& g) {
  if (g.minWidth > 0) w->setMinimumWidth(g.minWidth);
  if (g.minHeight > 0) w->setMinimumHeight(g.minHeight);
}

// A group lays its children out in a row, a column or a grid.
class GroupWidget final : public GadgetWidget {
 public:
  GroupWidget(DialogView& view, const GadgetState& g) : GadgetWidget(view, g.id) {
    QWidget* frame = g.label.IsEmpty() ? new QWidget() : new QGroupBox(HostText(g.label));
    auto* outer = new QVBoxLayout(frame);
    outer->setContentsMargins(0, 0, 0, 0);
    if (g.layout == "columns") {
      grid_ = new QGridLayout();
      grid_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
      columns_ = std::max(1, g.columns);
      layout_ = grid_;
    } else if (g.layout == "horizontal") {
      layout_ = new QHBoxLayout();
    } else {
      layout_ = new QVBoxLayout();
      layout_->setAlignment(Qt::AlignTop);
    }
    layout_->setContentsMargins(2, 2, 2, 2);
    outer->addLayout(layout_);
    status_ = new QLabel(frame);
    status_->setObjectName("status");
    status_->hide();
    outer->addWidget(status_);
    MinimumSize(frame, g);
    widget_ = frame;
  }
  bool IsContainer() const override { return true; }
  void Place(QWidget* child, const GadgetState&, int index) override {
    if (grid_)
      grid_->addWidget(child, index / columns_, index % columns_);
    else
      layout_->addWidget(child);
  }
  void Show(const GadgetState& g) override {
    status_->setText(HostText(g.status));
    status_->setVisible(!g.status.IsEmpty());
  }

 private:
  QLayout* layout_ = nullptr;
  QGridLayout* grid_ = nullptr;
  int columns_ = 1;
  QLabel* status_ = nullptr;
};

// A grid the program fills at run time with bitmap buttons (empty in the
// layout, or holding only added buttons): it may hold thousands of
// thumbnails, so one scrolling widget paints the buttons in view.
class ThumbnailGridWidget final : public GadgetWidget {
 public:
  ThumbnailGridWidget(DialogView& view, const GadgetState& g) : GadgetWidget(view, g.id) {
    grid_ = new ThumbnailGrid(view, g.columns);
    widget_ = grid_;
  }
  static bool Fits(DialogView& view, const GadgetState& g) {
    return g.layout == "columns" &&
           std::all_of(g.children.begin(), g.children.end(), [&](int32_t c) {
             const GadgetState* child = view.Gadget(c);
             return child && child->dynamic && child->guiType == kGuiBitmapButton;
           });
  }
  void Show(const GadgetState& g) override { grid_->SetButtons(g.children); }

 private:
  ThumbnailGrid* grid_;
};

std::unique_ptr<GadgetWidget> MakeGroup(DialogView& view, const GadgetState& g) {
  if (g.id > 0 && ThumbnailGridWidget::Fits(view, g))
    return std::make_unique<ThumbnailGridWidget>(view, g);
  return std::make_unique<GroupWidget>(view, g);
}

class PageWidget final : public GadgetWidget {
 public:
  PageWidget(DialogView& view, const GadgetState& g) : GadgetWidget(view, g.id) {
    widget_ = new QWidget();
    // A page is the dialog's background, as the host's interface colour that
    // the plug-in's drawn areas paint themselves in; the style's lighter tab
    // pane would show every such area as a grey bar.
    widget_->setAutoFillBackground(true);
    layout_ = new QVBoxLayout(widget_);
    layout_->setAlignment(Qt::AlignTop);
  }
  bool IsContainer() const override { return true; }
  void Place(QWidget* child, const GadgetState&, int) override { layout_->addWidget(child); }
  void Show(const GadgetState&) override {}

 private:
  QVBoxLayout* layout_;
};

// A page group: its value is the id of the page in front.
class TabsWidget final : public GadgetWidget {
 public:
  TabsWidget(DialogView& view, const GadgetState& g) : GadgetWidget(view, g.id) {
    tabs_ = new QTabWidget();
    QObject::connect(tabs_, &QTabWidget::currentChanged, tabs_, [this](int index) {
      if (index < 0 || index >= static_cast<int>(builtChildren.size())) return;
      const GadgetState* s = view_.Gadget(id_);
      int32_t page = builtChildren[static_cast<size_t>(index)];
      if (s && ValueOr<int32_t>(*s, 0) != page)
        Session::Get().SetValue(view_.Dialog(), id_, std::to_string(page));
    });
    widget_ = tabs_;
  }
  bool IsContainer() const override { return true; }
  void ClearChildren() override {
    QSignalBlocker block(tabs_);
    tabs_->clear();
  }
  void Place(QWidget* child, const GadgetState& page, int index) override {
    QSignalBlocker block(tabs_);
    tabs_->insertTab(index, child, HostText(page.label));
  }
  void Show(const GadgetState& g) override {
    auto it = std::find(builtChildren.begin(), builtChildren.end(), ValueOr<int32_t>(g, 0));
    QSignalBlocker block(tabs_);
    if (it != builtChildren.end())
      tabs_->setCurrentIndex(static_cast<int>(it - builtChildren.begin()));
  }

 private:
  QTabWidget* tabs_;
};

// A static text shows its label until the program sets another text.
class StaticWidget final : public GadgetWidget {
 public:
  StaticWidget(DialogView& view, const GadgetState& g) : GadgetWidget(view, g.id) {
    label_ = new QLabel();
    MinimumSize(label_, g);
    widget_ = label_;
  }
  void Show(const GadgetState& g) override {
    label_->setText(HostText(ValueOr<HostString>(g, g.label)));
  }

 private:
  QLabel* label_;
};

class ButtonWidget final : public GadgetWidget {
 public:
  ButtonWidget(DialogView& view, const GadgetState& g) : GadgetWidget(view, g.id) {
    auto* button = new QPushButton(HostText(g.label));
    // Return in a field only ends the edit; no button is pressed for it.
    button->setAutoDefault(false);
    MinimumSize(button, g);
    QObject::connect(button, &QPushButton::clicked, button,
                     [this] { Session::Get().Press(view_.Dialog(), id_); });
    widget_ = button;
  }
  void Show(const GadgetState&) override {}
};

class CheckBoxWidget final : public GadgetWidget {
 public:
  CheckBoxWidget(DialogView& view, const GadgetState& g) : GadgetWidget(view, g.id) {
    box_ = new QCheckBox(HostText(g.label));
    QObject::connect(box_, &QCheckBox::toggled, box_, [this](bool on) {
      Session::Get().SetValue(view_.Dialog(), id_, on ? "true" : "false");
    });
    widget_ = box_;
  }
  void Show(const GadgetState& g) override {
    QSignalBlocker block(box_);
    box_->setChecked(ValueOr<bool>(g, false));
  }

 private:
  QCheckBox* box_;
};

// Entries are the (value, label) pairs the program added; the value chosen
// is sent, as a script's `set` sends it.
class ComboBoxWidget final : public GadgetWidget {
 public:
  ComboBoxWidget(DialogView& view, const GadgetState& g) : GadgetWidget(view, g.id) {
    combo_ = new QComboBox();
    MinimumSize(combo_, g);
    QObject::connect(combo_, &QComboBox::activated, combo_, [this](int index) {
      Session::Get().SetValue(view_.Dialog(), id_, std::to_string(combo_->itemData(index).toInt()));
    });
    widget_ = combo_;
  }
  void Show(const GadgetState& g) override {
    QSignalBlocker block(combo_);
    if (g.entries != shown_) {
      combo_->clear();
      for (const auto& [value, label] : g.entries) combo_->addItem(HostText(label), value);
      shown_ = g.entries;
    }
    combo_->setCurrentIndex(combo_->findData(ValueOr<int32_t>(g, 0)));
  }

 private:
  QComboBox* combo_;
  std::vector<std::pair<int32_t, HostString>> shown_;
};

// Its value is the id of the radio button chosen; the buttons are its children.
class RadioGroupWidget final : public GadgetWidget {
 public:
  RadioGroupWidget(DialogView& view, const GadgetState& g) : GadgetWidget(view, g.id) {
    widget_ = new QWidget();
    layout_ = new QVBoxLayout(widget_);
    layout_->setContentsMargins(0, 0, 0, 0);
    buttons_ = new QButtonGroup(widget_);
    QObject::connect(buttons_, &QButtonGroup::idClicked, widget_, [this](int child) {
      Session::Get().SetValue(view_.Dialog(), id_, std::to_string(child));
    });
  }
  void Show(const GadgetState& g) override {
    if (g.children != builtChildren) {
      for (QAbstractButton* b : buttons_->buttons()) delete b;
      for (int32_t child : g.children) {
        const GadgetState* c = view_.Gadget(child);
        auto* button = new QRadioButton(c ? HostText(c->label) : QString());
        button->setObjectName(QString("gadget-%1").arg(child));
        buttons_->addButton(button, child);
        layout_->addWidget(button);
      }
      builtChildren = g.children;
    }
    for (int32_t child : g.children) {
      const GadgetState* c = view_.Gadget(child);
      if (c) buttons_->button(child)->setEnabled(c->enabled);
    }
    QSignalBlocker block(buttons_);
    if (QAbstractButton* chosen = buttons_->button(ValueOr<int32_t>(g, 0)))
      chosen->setChecked(true);
  }

 private:
  QVBoxLayout* layout_;
  QButtonGroup* buttons_;
};

class TextFieldWidget final : public GadgetWidget {
 public:
  TextFieldWidget(DialogView& view, const GadgetState& g) : GadgetWidget(view, g.id) {
    edit_ = new QLineEdit();
    MinimumSize(edit_, g);
    QObject::connect(edit_, &QLineEdit::editingFinished, edit_, [this] {
      const GadgetState* s = view_.Gadget(id_);
      std::string text = edit_->text().toStdString();
      if (s && ValueOr<HostString>(*s, HostString()).ToUtf8() != text)
        Session::Get().SetValue(view_.Dialog(), id_, text);
    });
    widget_ = edit_;
  }
  void Show(const GadgetState& g) override {
    QString text = HostText(ValueOr<HostString>(g, HostString()));
    if (edit_->text() != text) edit_->setText(text);
  }

 private:
  QLineEdit* edit_;
};

class IntFieldWidget final : public GadgetWidget {
 public:
  IntFieldWidget(DialogView& view, const GadgetState& g) : GadgetWidget(view, g.id) {
    spin_ = new QSpinBox();
    spin_->setKeyboardTracking(false);  // one value when the person is done typing
    MinimumSize(spin_, g);
    QObject::connect(spin_, &QSpinBox::valueChanged, spin_, [this](int v) {
      Session::Get().SetValue(view_.Dialog(), id_, std::to_string(v));
    });
    widget_ = spin_;
  }
  void Show(const GadgetState& g) override {
    QSignalBlocker block(spin_);
    auto bound = [](double v) {
      return static_cast<int>(std::clamp(v, double(INT32_MIN), double(INT32_MAX)));
    };
    spin_->setRange(bound(g.min), bound(std::max(g.min, g.max)));
    spin_->setSingleStep(std::max(1, bound(g.step)));
    spin_->setValue(ValueOr<int32_t>(g, 0));
  }

 private:
  QSpinBox* spin_;
};

// The format SetMeter gives a number: a distance in metres.
constexpr uint32_t kMeterFormat = 0x6D657472;  // 'metr'

// A number with as many decimals as it needs, up to four: "5000", "0.25".
class NumberSpinBox final : public QDoubleSpinBox {
 public:
  QString textFromValue(double value) const override {
    QString text = locale().toString(value, 'f', decimals());
    text.remove(locale().groupSeparator());
    const QString point = locale().decimalPoint();
    if (text.contains(point)) {
      while (text.endsWith(locale().zeroDigit())) text.chop(1);
      if (text.endsWith(point)) text.chop(point.size());
    }
    return text;
  }
};

// Float and meter fields: a number the program bounds with its range; a
// meter field (its kind, or the format SetMeter gives) shows its unit.
class FloatFieldWidget final : public GadgetWidget {
 public:
  FloatFieldWidget(DialogView& view, const GadgetState& g) : GadgetWidget(view, g.id) {
    spin_ = new NumberSpinBox();
    spin_->setKeyboardTracking(false);
    spin_->setDecimals(4);
    MinimumSize(spin_, g);
    QObject::connect(spin_, &QDoubleSpinBox::valueChanged, spin_, [this](double v) {
      Session::Get().SetValue(view_.Dialog(), id_, QString::number(v, 'g', 17).toStdString());
    });
    widget_ = spin_;
  }
  void Show(const GadgetState& g) override {
    QSignalBlocker block(spin_);
    if (g.max > g.min)
      spin_->setRange(g.min, g.max);
    else
      spin_->setRange(-1e12, 1e12);
    if (g.step > 0) spin_->setSingleStep(g.step);
    const bool meters = g.kind == GadgetKind::MeterField || g.format == kMeterFormat;
    spin_->setSuffix(meters ? " m" : "");
    spin_->setValue(ValueOr<double>(g, 0.0));
  }

 private:
  QDoubleSpinBox* spin_;
};

// Rows by their number; choosing one selects it in the model.
class ListViewWidget final : public GadgetWidget {
 public:
  ListViewWidget(DialogView& view, const GadgetState& g) : GadgetWidget(view, g.id) {
    list_ = new QListWidget();
    MinimumSize(list_, g);
    QObject::connect(list_, &QListWidget::itemSelectionChanged, list_, [this] {
      QListWidgetItem* item = list_->currentItem();
      const int at = list_->currentRow();
      if (!item || !item->isSelected() || at < 0 || static_cast<size_t>(at) >= rowIds_.size())
        return;
      Session::Get().SelectRow(view_.Dialog(), id_, rowIds_[static_cast<size_t>(at)]);
    });
    widget_ = list_;
  }
  void Show(const GadgetState& g) override {
    QSignalBlocker block(list_);
    std::vector<int32_t> rowIds;
    std::vector<std::string> names;
    rowIds.reserve(g.rows.size());
    names.reserve(g.rows.size());
    for (const auto& [row, data] : g.rows) {
      rowIds.push_back(row);
      names.push_back(data.GetString(kListColumnName).ToUtf8());
    }
    if (rowIds != rowIds_ || names != names_) {
      // All rows go in at once; each row's id stays beside the list.
      list_->clear();
      QStringList texts;
      texts.reserve(static_cast<qsizetype>(names.size()));
      for (const std::string& name : names) texts.append(QString::fromStdString(name));
      list_->addItems(texts);
      rowIds_ = std::move(rowIds);
      names_ = std::move(names);
    }
    list_->clearSelection();
    // The selected rows in the list's order; the last becomes the current one.
    std::vector<int> selected;
    for (int32_t row : g.selection) {
      const auto at = std::find(rowIds_.begin(), rowIds_.end(), row);
      if (at != rowIds_.end()) selected.push_back(static_cast<int>(at - rowIds_.begin()));
    }
    std::sort(selected.begin(), selected.end());
    for (int at : selected) {
      QListWidgetItem* item = list_->item(at);
      item->setSelected(true);
      list_->setCurrentItem(item);
    }
  }

 private:
  QListWidget* list_;
  std::vector<int32_t> rowIds_;  // of each row shown, in the list's order
  std::vector<std::string> names_;
};

class UserAreaWidget final : public GadgetWidget {
 public:
  UserAreaWidget(DialogView& view, const GadgetState& g) : GadgetWidget(view, g.id) {
    area_ = new UserAreaView(view, g);
    widget_ = area_;
  }
  void Show(const GadgetState&) override { area_->update(); }

 private:
  UserAreaView* area_;
};

template <typename T>
std::unique_ptr<GadgetWidget> Make(DialogView& view, const GadgetState& g) {
  return std::make_unique<T>(view, g);
}

using Factory = std::function<std::unique_ptr<GadgetWidget>(DialogView&, const GadgetState&)>;

// The widget of each gadget kind, in the order of GadgetKind; radio buttons
// are made by their radio group.
const Factory kFactories[] = {
    MakeGroup,               // group
    Make<TabsWidget>,        // tabs
    Make<PageWidget>,        // page
    Make<StaticWidget>,      // static
    Make<ButtonWidget>,      // button
    Make<CheckBoxWidget>,    // checkbox
    Make<ComboBoxWidget>,    // combobox
    Make<RadioGroupWidget>,  // radiogroup
    nullptr,                 // radiobutton
    Make<TextFieldWidget>,   // textfield
    Make<IntFieldWidget>,    // intfield
    Make<FloatFieldWidget>,  // floatfield
    Make<FloatFieldWidget>,  // meterfield
    Make<ListViewWidget>,    // listview
    Make<UserAreaWidget>,    // userarea
    MakeCustomGuiWidget,     // customgui
};
static_assert(std::size(kFactories) == static_cast<size_t>(GadgetKind::Count),
              "every gadget kind has its widget");

}  // namespace

std::unique_ptr<GadgetWidget> MakeGadgetWidget(DialogView& view, const GadgetState& g) {
  const Factory& make = kFactories[static_cast<size_t>(g.kind)];
  if (!make) return nullptr;
  std::unique_ptr<GadgetWidget> w = make(view, g);
  if (w && w->Widget()) w->Widget()->setObjectName(QString("gadget-%1").arg(g.id));
  return w;
}

}  // namespace gui
