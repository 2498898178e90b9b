/*
 * Shows a window with two live lists, the addresses seen and the mappings, and an editor form that
 * turns typed text into a MappingDefinition for the model. A timer runs Poll while the window is
 * shown; it compares the model's version numbers with the last ones drawn and redraws a list whose
 * number has changed. User actions go the other way: a click handler reads the form, hands the
 * result to the model, shows the refusal or the file note, and calls Poll so the change appears at
 * once. A row number in the mappings list is used as the index into the model's mappings, so both
 * must keep the same order. Code that redraws widgets blocks their signals, since the same signals
 * report the user's own picks and ticks.
 */
#include "ui/qt/MappingsWindow.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <string_view>
#include <system_error>

#include "locale/WireText.h"
#include "ui/qt/ErrorBox.h"
#include "ui/qt/Fonts.h"

namespace zeltrak::ui::qt {

using input::MappingAction;
using input::MappingDefinition;

namespace {

// What the list shows of each action, in the order of MappingAction.
constexpr std::array<std::string_view, 7> kActionItems{
    "cursor (absolute position)", "move (relative)",  "button", "keys", "wheel",
    "hwheel (horizontal wheel)",  "text (types text)"};
// The position in the list is cast to MappingAction and back. This check catches a missing or
// extra label, but not two labels in the wrong order.
static_assert(kActionItems.size() == input::kMappingActionNames.size());

// The fields each action takes.
struct FieldDesign {
  const char* label;       // with its mnemonic
  const char* accessible;  // what a screen reader says
  const char* hint;        // the tool tip: what it does
};

// The length is passed along because a string_view need not end in a zero byte.
QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Bytes from the wire (or from a file) as the screen shows them: UTF-8 where they are
// well-formed, else Windows-1252.
QString FromWire(std::string_view bytes) {
  std::string utf8;
  locale::AppendUtf8FromWireText(utf8, bytes);
  return QString::fromStdString(utf8);
}

// Without a precision, to_chars writes the shortest text that reads back as the same double, with
// a decimal point whatever the locale: 0.1 gives "0.1". The longest such text of a double is 24
// characters, so the buffer is large enough and the result's error code needs no look.
std::string Number(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// A number as the user typed it; a comma stands for the decimal point too.
std::optional<double> ReadNumber(const QString& typed) {
  // from_chars takes no leading blanks, no plus sign and no comma, so these are dealt with first:
  // " +0,5 " becomes "0.5".
  std::string text = typed.trimmed().toStdString();
  for (char& c : text) {
    // A comma is never a thousands separator here: "1,000" reads as 1.
    if (c == ',') c = '.';
  }
  if (!text.empty() && text.front() == '+') text.erase(0, 1);
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be used up: "12px" stops at the p and is refused, and so is "1,000.5",
  // which has become "1.000.5" and stops at the second point. from_chars also accepts "inf" and
  // "nan", which the isfinite test turns away.
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() ||
      !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// Unlike ReadNumber this changes nothing but the blanks around the text. "1.5" stops at the point
// and is refused, and a value too large for an int comes back as an error. Negative numbers pass.
std::optional<int> ReadWhole(const QString& typed) {
  const std::string text = typed.trimmed().toStdString();
  int value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}


// Argument numbers count from 1, and 0 stands for no argument; the editor shows that 0 as an empty
// X or Y field.
std::string ArgumentName(int argument) {
  return argument == 0 ? "none" : "argument " + std::to_string(argument);
}

// One mapping in the list: its address and what its action does with which arguments.
QString Describe(const MappingDefinition& m) {
  // Holds what follows the address. For a move with x 1, y 0 and scale 10, the part after the
  // action's name is ": x argument 1, y none, scale 10".
  std::string text;
  // Appended piece by piece: chains of operator+ on temporaries draw false warnings from g++ 12.
  const auto add = [&text](std::initializer_list<std::string_view> pieces) {
    // The pieces may view temporary strings, such as the result of Number. Those live until the
    // end of the statement that calls add, so they are copied here and must not be kept.
    for (const std::string_view piece : pieces) text.append(piece);
  };
  add({" \xE2\x86\x92 ", input::kMappingActionNames[static_cast<std::size_t>(m.action)]});
  switch (m.action) {
    case MappingAction::kCursor:
      add({": x ", ArgumentName(m.x), ", y ", ArgumentName(m.y), ", range ", Number(m.rangeLo),
           " to ", Number(m.rangeHi)});
      break;
    case MappingAction::kMove:
      add({": x ", ArgumentName(m.x), ", y ", ArgumentName(m.y), ", scale ", Number(m.scale)});
      // A dead zone or smoothing of 0 has no effect worth a mention, so the line stays short.
      if (m.deadzone != 0) add({", dead zone ", Number(m.deadzone)});
      if (m.smoothing != 0) add({", smoothing ", Number(m.smoothing)});
      break;
    case MappingAction::kButton:
      add({" ", input::kMappingButtonNames[static_cast<std::size_t>(m.button)], ": ",
           ArgumentName(m.argument), ", threshold ", Number(m.threshold)});
      break;
    case MappingAction::kKeys:
      add({" ", m.keys, ": ", ArgumentName(m.argument), ", threshold ", Number(m.threshold)});
      break;
    case MappingAction::kWheel:
    case MappingAction::kHWheel:
      add({": ", ArgumentName(m.argument), ", scale ", Number(m.scale)});
      // With steps on, the line names no range, since each value counts as a step by itself.
      if (m.steps) {
        add({", each value a step"});
      } else {
        add({", range ", Number(m.rangeLo), " to ", Number(m.rangeHi)});
      }
      break;
    case MappingAction::kText:
      if (m.text.empty()) {
        add({" (the message's first string)"});
      } else {
        add({" \"", m.text, "\""});
      }
      add({": ", ArgumentName(m.argument), ", threshold ", Number(m.threshold)});
      break;
  }
  // The address may hold bytes that are not UTF-8, so it is converted on its own; the rest is
  // treated as UTF-8.
  return FromWire(m.address) + FromUtf8(text);
}

// With type tags "ff", last values "0.5 0.2" and a count of 3, the text after the address reads "
// ff: 0.5 0.2   3 times". The count changes with further messages, which is why RefreshSeen finds
// a row again by its stored address and not by this text.
QString DescribeSeen(const window::SeenAddress& seen) {
  std::string text = "   ";
  text.append(seen.typeTags.empty() ? std::string_view("no arguments") : seen.typeTags);
  if (!seen.lastValues.empty()) text.append(": ").append(seen.lastValues);
  text.append("   ")
      .append(std::to_string(seen.count))
      .append(seen.count == 1 ? " time" : " times");
  return FromWire(seen.address) + FromWire(text);
}

// The mark before the mapping that acted last.
const QString kActedMark = QStringLiteral("\u25B6 ");
// Fills the mark's place in the other rows, so that their addresses start at about the same
// column.
const QString kNoMark = QStringLiteral("    ");

// A screen reader picks an item of a closed list by selecting it in the list's (hidden) view;
// the list takes it as its choice, as a click in the open list would.
void FollowSelectedItem(QComboBox* list) {
  // This ties to the selection model the view has now. Giving the list another item model later
  // would replace the selection model and end the link; clearing and refilling the list does not.
  QObject::connect(list->view()->selectionModel(), &QItemSelectionModel::selectionChanged, list,
                   [list](const QItemSelection& selected) {
                     // While the list is open, the selection follows the highlight and is not yet
                     // a choice. Clearing the list can leave an empty selection, which has no row
                     // to take.
                     if (list->view()->isVisible() || selected.indexes().empty()) return;
                     list->setCurrentIndex(selected.indexes().front().row());
                   });
}

}  // namespace

MappingsWindow::MappingsWindow(window::MappingsModel& model, QWidget* parent)
    : QWidget(parent, Qt::Window), model_(model) {
  setWindowTitle(QStringLiteral("Zeltrak Mappings"));
  // Qt leaves this window out when it decides whether the last window has closed, so closing it,
  // or having it open, does not decide when the program ends.
  setAttribute(Qt::WA_QuitOnClose, false);
  setFont(FontFor(window::Font::kWindow));
  // The order matters: ConnectControls uses the widgets made here, and the first FillEditor, at
  // the end of BuildControls, sets them before any handler is connected.
  BuildControls();
  ConnectControls();
  // Only set up here; showEvent starts it and hideEvent stops it.
  pollTimer_ = new QTimer(this);
  pollTimer_->setInterval(kMappingsPollMs);
  connect(pollTimer_, &QTimer::timeout, this, [this] { RunGuarded([this] { Poll(); }); });
  resize(860, 540);
}

// The timer is a child of the window, so Qt deletes it in the base class's destructor, after this
// class's own members are gone. Stopped here, it cannot fire in between.
MappingsWindow::~MappingsWindow() { pollTimer_->stop(); }

void MappingsWindow::BuildControls() {
  // The position in this table is the Field value, so a new row must stand at its enumerator's
  // place. Too few rows would still compile and leave null pointers at the end. The letters after
  // the ampersands are shared with the other captions of the window and do not repeat; F, J and Q
  // are still free.
  static constexpr std::array<FieldDesign, kFieldCount> kFields{{
      {"&X argument:", "X argument",
       "The argument that drives X (1 for the first); empty: X stays"},
      {"&Y argument:", "Y argument", "The argument that drives Y; empty: Y stays"},
      {"Arg&ument:", "Argument", "The argument whose value acts (1 for the first)"},
      {"Range &low:", "Range low",
       "The value at the left or top edge (cursor) or the bottom of a fader (wheel)"},
      {"Range &high:", "Range high",
       "The value at the right or bottom edge (cursor) or the top of a fader (wheel)"},
      {"S&cale:", "Scale", "Move: pixels per message per unit; wheel: notches over the range"},
      {"Dead &zone:", "Dead zone", "A value whose size is below it counts as 0"},
      {"Smoothi&ng:", "Smoothing",
       "0 for none; below 1: how much of the previous value stays, to calm jumpy sensors"},
      {"Th&reshold:", "Threshold", "Pressed when the value reaches it, released below"},
      {"&Button:", "Button", "The mouse button pressed"},
      {"&Keys:", "Keys", "Virtual-key codes as the key commands write them, 16+65 for Shift+A"},
      {"&Text:", "Text", "The text typed; empty types the message's first string"},
      {"Each &value is a step", "Each value is a step",
       "For encoders that send +1 and -1: each value scrolls value x scale notches"},
  }};

  auto* seenCaption = new QLabel(QStringLiteral("&Seen addresses (newest first):"), this);
  seen_ = new QListWidget(this);
  seen_->setAccessibleName(QStringLiteral("Seen addresses"));
  // Rows of one height: a changed text needs no new layout of the whole list.
  seen_->setUniformItemSizes(true);
  seen_->setToolTip(QStringLiteral("Pick one to map it"));
  // The caption's mnemonic, Alt+S, moves the focus to its buddy, the list.
  seenCaption->setBuddy(seen_);

  auto* editor = new QGroupBox(QStringLiteral("Mapping"), this);
  form_ = new QFormLayout;
  address_ = new QLineEdit(editor);
  address_->setAccessibleName(QStringLiteral("Address"));
  address_->setToolTip(
      QStringLiteral("The address, letter case ignored; * matches any run within one part, ? "
                     "one character"));
  // addRow makes the label itself and sets the field as its buddy, so the rows of the form need no
  // setBuddy for their mnemonics.
  form_->addRow(QStringLiteral("A&ddress:"), address_);
  action_ = new QComboBox(editor);
  for (const std::string_view item : kActionItems) action_->addItem(FromUtf8(item));
  action_->setAccessibleName(QStringLiteral("Action"));
  form_->addRow(QStringLiteral("Acti&on:"), action_);
  for (std::size_t index = 0; index < kFieldCount; ++index) {
    const auto field = static_cast<Field>(index);
    const FieldDesign& design = kFields[index];
    QWidget* widget = nullptr;
    // Button is a combo box, steps a check box and the rest are line edits. FillEditor and
    // ReadEditor cast to these types without a check, so a field that changes its kind here must
    // change there too.
    if (field == Field::kButton) {
      auto* list = new QComboBox(editor);
      for (const std::string_view name : input::kMappingButtonNames) list->addItem(FromUtf8(name));
      widget = list;
    } else if (field == Field::kSteps) {
      widget = new QCheckBox(QString::fromUtf8(design.label), editor);
    } else {
      widget = new QLineEdit(editor);
    }
    widget->setAccessibleName(QString::fromUtf8(design.accessible));
    widget->setToolTip(QString::fromUtf8(design.hint));
    // A check box carries its own label and mnemonic, so the label side of its row stays empty.
    if (field == Field::kSteps) {
      form_->addRow(QString(), widget);
    } else {
      form_->addRow(QString::fromUtf8(design.label), widget);
    }
    fields_[index] = widget;
  }
  add_ = new QPushButton(QStringLiteral("&Add"), editor);
  add_->setAccessibleName(QStringLiteral("Add"));
  add_->setToolTip(QStringLiteral("Adds this mapping after the others"));
  change_ = new QPushButton(QStringLiteral("Chan&ge"), editor);
  change_->setAccessibleName(QStringLiteral("Change"));
  change_->setToolTip(QStringLiteral("Puts this in place of the mapping picked in the list"));
  auto* editorButtons = new QHBoxLayout;
  editorButtons->addWidget(add_);
  editorButtons->addWidget(change_);
  editorButtons->addStretch(1);
  auto* editorLayout = new QVBoxLayout(editor);
  editorLayout->addLayout(form_);
  editorLayout->addLayout(editorButtons);
  editorLayout->addStretch(1);

  auto* mappingsCaption =
      new QLabel(QStringLiteral("Mapp&ings (ticked: on; the mark: acted last):"), this);
  mappings_ = new QListWidget(this);
  mappings_->setAccessibleName(QStringLiteral("Mappings"));
  mappings_->setUniformItemSizes(true);
  mappingsCaption->setBuddy(mappings_);
  remove_ = new QPushButton(QStringLiteral("Re&move"), this);
  remove_->setAccessibleName(QStringLiteral("Remove"));
  // The list's check boxes answer the mouse and the space bar; this one also answers a screen
  // reader, which can select a list item but not tick it.
  pickedOn_ = new QCheckBox(QStringLiteral("Picked mapping s&witched on"), this);
  pickedOn_->setAccessibleName(QStringLiteral("Picked mapping switched on"));
  pickedOn_->setEnabled(false);
  lastActed_ = new QLabel(this);
  auto* presetCaption = new QLabel(QStringLiteral("&Preset:"), this);
  preset_ = new QComboBox(this);
  preset_->setAccessibleName(QStringLiteral("Preset"));
  presetCaption->setBuddy(preset_);
  loadPreset_ = new QPushButton(QStringLiteral("Load pr&eset"), this);
  loadPreset_->setAccessibleName(QStringLiteral("Load preset"));
  loadPreset_->setToolTip(QStringLiteral("Replaces the mappings with the preset's"));
  presetLayout_ = new QLabel(this);
  presetLayout_->setWordWrap(true);
  fileLine_ = new QLabel(this);
  fileLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  fileLine_->setWordWrap(true);
  note_ = new QLabel(this);
  note_->setWordWrap(true);
  QPalette palette = note_->palette();
  palette.setColor(QPalette::WindowText, ColourFor(window::kValueColour));
  note_->setPalette(palette);

  auto* left = new QVBoxLayout;
  left->addWidget(seenCaption);
  // The stretch gives spare height to the list and leaves the editor at its natural size; the
  // right column does the same for the mappings.
  left->addWidget(seen_, 1);
  left->addWidget(editor);
  auto* mappingButtons = new QHBoxLayout;
  mappingButtons->addWidget(remove_);
  mappingButtons->addWidget(pickedOn_);
  mappingButtons->addStretch(1);
  auto* presetRow = new QHBoxLayout;
  presetRow->addWidget(presetCaption);
  presetRow->addWidget(preset_, 1);
  presetRow->addWidget(loadPreset_);
  auto* right = new QVBoxLayout;
  right->addWidget(mappingsCaption);
  right->addWidget(mappings_, 1);
  right->addLayout(mappingButtons);
  right->addWidget(lastActed_);
  right->addLayout(presetRow);
  right->addWidget(presetLayout_);
  right->addWidget(fileLine_);
  auto* columns = new QHBoxLayout;
  columns->addLayout(left, 1);
  columns->addLayout(right, 1);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(columns, 1);
  outer->addWidget(note_);

  // Tab walks the window as a reader does: what arrived, the editor, then the mappings.
  QWidget* order[] = {seen_, address_, action_};
  // Each call puts its second widget right after its first, so the chain has to be built from
  // front to back: these three, then the fields, then the buttons and the right column.
  setTabOrder(order[0], order[1]);
  setTabOrder(order[1], order[2]);
  QWidget* previous = action_;
  for (QWidget* field : fields_) {
    setTabOrder(previous, field);
    previous = field;
  }
  for (QWidget* next : {static_cast<QWidget*>(add_), static_cast<QWidget*>(change_),
                        static_cast<QWidget*>(mappings_), static_cast<QWidget*>(remove_),
                        static_cast<QWidget*>(pickedOn_), static_cast<QWidget*>(preset_),
                        static_cast<QWidget*>(loadPreset_)}) {
    setTabOrder(previous, next);
    previous = next;
  }

  // Starts the form with the defaults of a new mapping and hides the rows its action does not
  // take.
  FillEditor(MappingDefinition{});
}

void MappingsWindow::ConnectControls() {
  connect(action_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0) ShowFieldsOf(static_cast<MappingAction>(index));
  });
  // A screen reader selects an item without moving the current one: both pick.
  connect(seen_, &QListWidget::currentRowChanged, this, [this](int row) { SeenPicked(row); });
  connect(seen_, &QListWidget::itemSelectionChanged, this, [this] {
    const QList<QListWidgetItem*> picked = seen_->selectedItems();
    // One click can raise both this signal and the one above. SeenPicked only writes the address,
    // so a second run changes nothing.
    if (!picked.empty()) SeenPicked(seen_->row(picked.front()));
  });
  connect(seen_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    SeenPicked(seen_->row(item));
    // Once the address is in place, the next thing to choose is the action.
    action_->setFocus();
  });
  connect(mappings_, &QListWidget::currentRowChanged, this,
          [this](int row) { MappingPicked(row); });
  connect(mappings_, &QListWidget::itemSelectionChanged, this, [this] {
    const QList<QListWidgetItem*> picked = mappings_->selectedItems();
    if (picked.empty()) return;
    // SelectedMapping goes by the current row, so a row that was only selected is made current as
    // well. The signals are blocked for that move, or currentRowChanged would call MappingPicked a
    // second time.
    if (mappings_->row(picked.front()) != mappings_->currentRow()) {
      const QSignalBlocker quiet(mappings_);
      mappings_->setCurrentRow(mappings_->row(picked.front()));
    }
    MappingPicked(mappings_->currentRow());
  });
  connect(preset_, &QComboBox::currentIndexChanged, this, [this] { ShowPresetLayout(); });
  for (QComboBox* list : {action_, static_cast<QComboBox*>(FieldWidget(Field::kButton)), preset_}) {
    FollowSelectedItem(list);
  }
  connect(mappings_, &QListWidget::itemChanged, this,
          [this](QListWidgetItem* item) { RunGuarded([this, item] { MappingTicked(item); }); });
  // ShowPickedOn sets this box with its signals blocked, so what arrives here is a toggle by the
  // user and may be written to the model.
  connect(pickedOn_, &QCheckBox::toggled, this, [this](bool on) {
    RunGuarded([this, on] {
      if (const std::optional<std::size_t> index = SelectedMapping()) {
        model_.SetEnabled(*index, on);
        SetNote(model_.FileNote());
        Poll();
      }
    });
  });
  connect(add_, &QPushButton::clicked, this, [this] { RunGuarded([this] { AddClicked(); }); });
  connect(change_, &QPushButton::clicked, this,
          [this] { RunGuarded([this] { ChangeClicked(); }); });
  connect(remove_, &QPushButton::clicked, this,
          [this] { RunGuarded([this] { RemoveClicked(); }); });
  connect(loadPreset_, &QPushButton::clicked, this,
          [this] { RunGuarded([this] { LoadPresetClicked(); }); });
  // Escape closes the window, as it closes a dialog; an open list takes it first.
  auto* closeKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(closeKey, &QShortcut::activated, this, &QWidget::close);
  // Return in a field of the editor adds, as the default button of a form would.
  for (QWidget* field : fields_) {
    // The cast gives null for the combo box and the check box, which have no returnPressed signal.
    if (auto* entry = qobject_cast<QLineEdit*>(field)) {
      connect(entry, &QLineEdit::returnPressed, add_, &QPushButton::click);
    }
  }
  connect(address_, &QLineEdit::returnPressed, add_, &QPushButton::click);
}

void MappingsWindow::ShowMappings() {
  // show() leads to showEvent, which reads the presets again. A window that is already visible is
  // just raised and keeps the presets it has.
  if (!isVisible()) show();
  raise();
  activateWindow();
}

void MappingsWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  RunGuarded([this] {
    // Read before the list is refilled: clear and the first addItem can change the current index
    // and so call ShowPresetLayout, which looks into presets_. Later code uses the list's index
    // for presets_ as well, so both must hold the same presets in the same order.
    presets_ = model_.Presets();
    // Clearing the list loses the choice, so it is remembered by its text.
    const QString chosen = preset_->currentText();
    preset_->clear();
    for (const window::MappingPreset& preset : presets_) {
      preset_->addItem(FromUtf8(preset.name.empty() ? preset.path : preset.name));
    }
    // If the earlier choice is gone, the first preset stays chosen, because a combo box selects
    // the first item added to it when it was empty.
    if (const int index = preset_->findText(chosen); index >= 0) preset_->setCurrentIndex(index);
    loadPreset_->setEnabled(!presets_.empty());
    // The signal alone would not do: with no presets the index stays at -1, nothing is emitted,
    // and the line saying so would be missing.
    ShowPresetLayout();
    Poll();
  });
  pollTimer_->start();
}

void MappingsWindow::hideEvent(QHideEvent* event) {
  // Nothing is drawn while hidden. The Poll in showEvent catches up, since the version numbers
  // then differ from the ones last drawn.
  pollTimer_->stop();
  QWidget::hideEvent(event);
}

void MappingsWindow::Poll() {
  // The version numbers keep a tick cheap when nothing has happened. The handlers also call Poll
  // right after a change, so the user need not wait for the next tick.
  if (seenShown_ != model_.SeenVersion()) {
    seenShown_ = model_.SeenVersion();
    RefreshSeen();
  }
  if (mappingsShown_ != model_.MappingsVersion()) {
    mappingsShown_ = model_.MappingsVersion();
    RefreshMappings();
  }
  RefreshFileLine();
}

void MappingsWindow::RefreshSeen() {
  const std::vector<window::SeenAddress>& seen = model_.Seen();
  // The one the user picked stays picked as newer ones push it down.
  const QList<QListWidgetItem*> selected = seen_->selectedItems();
  // A selected row goes before the current one, since a screen reader selects without moving the
  // current row.
  QListWidgetItem* const picked = !selected.empty() ? selected.front() : seen_->currentItem();
  const int currentRow = picked != nullptr ? seen_->row(picked) : -1;
  // Taken before the loop below rewrites the rows. The items stay where they are and only their
  // contents change, so Qt's own selection would stick to the row number and not to the address.
  const QString current = picked != nullptr ? picked->data(Qt::UserRole).toString() : QString();
  // Without this, setCurrentRow would run SeenPicked and overwrite an address the user is typing.
  const QSignalBlocker quiet(seen_);
  while (seen_->count() > static_cast<int>(seen.size())) delete seen_->takeItem(seen_->count() - 1);
  while (seen_->count() < static_cast<int>(seen.size())) seen_->addItem(QString());
  // The row where the picked address stands now. With A, B, C listed and B picked at row 1, a new
  // D in front gives D, A, B, C, and keep becomes 2.
  int keep = -1;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    QListWidgetItem* item = seen_->item(static_cast<int>(i));
    const QString address = FromWire(seen[i].address);
    // Only what changed is drawn again: under steady traffic most rows stay as they were.
    if (item->data(Qt::UserRole).toString() != address) item->setData(Qt::UserRole, address);
    if (const QString text = DescribeSeen(seen[i]); item->text() != text) item->setText(text);
    if (currentRow >= 0 && keep < 0 && address == current) keep = static_cast<int>(i);
  }
  if (keep >= 0) {
    seen_->setCurrentRow(keep);
  } else if (currentRow >= 0) {
    // The picked address is no longer in the list. The pick is dropped, or it would pass to
    // whichever address now fills that row.
    seen_->clearSelection();
    seen_->setCurrentRow(-1);
  }
}

void MappingsWindow::RefreshMappings() {
  const std::vector<MappingDefinition>& mappings = model_.Mappings();
  const std::optional<std::size_t> acted = model_.LastActed();
  const int currentRow = mappings_->currentRow();
  {
    // setText and setCheckState raise itemChanged, which would reach MappingTicked as if the user
    // had ticked a box.
    const QSignalBlocker quiet(mappings_);
    while (mappings_->count() > static_cast<int>(mappings.size())) {
      delete mappings_->takeItem(mappings_->count() - 1);
    }
    while (mappings_->count() < static_cast<int>(mappings.size())) {
      // Made with the list as its parent, the item is appended to it at once.
      auto* item = new QListWidgetItem(mappings_);
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    }
    for (std::size_t i = 0; i < mappings.size(); ++i) {
      QListWidgetItem* item = mappings_->item(static_cast<int>(i));
      // An empty optional never equals an index, so no row is marked until a mapping has acted.
      if (const QString text = (acted == i ? kActedMark : kNoMark) + Describe(mappings[i]);
          item->text() != text) {
        item->setText(text);
      }
      const Qt::CheckState state = mappings[i].enabled ? Qt::Checked : Qt::Unchecked;
      // A new row has no state yet, and without one it draws no box to tick.
      if (!item->data(Qt::CheckStateRole).isValid() || item->checkState() != state) {
        item->setCheckState(state);
      }
    }
    // With 3 rows and row 2 current, removing one leaves 2 rows and makes row 1 current. With no
    // rows left this sets -1, which means none.
    if (currentRow >= mappings_->count()) mappings_->setCurrentRow(mappings_->count() - 1);
  }
  remove_->setEnabled(!mappings.empty());
  change_->setEnabled(!mappings.empty());
  // The signals were blocked above, so the check box beside the list has to be brought up to date
  // by hand.
  ShowPickedOn();
  if (acted && *acted < mappings.size()) {
    lastActed_->setText(QStringLiteral("Acted last: ") + FromWire(mappings[*acted].address));
  } else {
    lastActed_->setText(QStringLiteral("Acted last: none yet"));
  }
}

void MappingsWindow::RefreshFileLine() {
  // The path has no version number, so it is compared on every Poll and set only when it differs.
  const QString file = QStringLiteral("File: ") + FromWire(model_.FilePath());
  if (fileLine_->text() != file) fileLine_->setText(file);
  // A note about the file stays until a refusal of the user's own replaces it.
  if (note_->text().isEmpty() && !model_.FileNote().empty()) SetNote(model_.FileNote());
}

void MappingsWindow::ShowFieldsOf(MappingAction action) {
  for (std::size_t index = 0; index < kFieldCount; ++index) {
    const auto field = static_cast<Field>(index);
    // Hides the row's label along with its field. A hidden field keeps its text, so changing the
    // action and going back loses nothing typed.
    form_->setRowVisible(fields_[index], window::ActionTakes(action, field));
  }
}

void MappingsWindow::FillEditor(const MappingDefinition& m) {
  const auto entry = [this](Field field) {
    return static_cast<QLineEdit*>(fields_[static_cast<std::size_t>(field)]);
  };
  // The counterpart of emptyIsNone in ReadEditor: X and Y show 0 as empty and read empty as 0. The
  // single argument field below always shows its number, because ReadEditor does not accept it
  // empty.
  const auto argumentText = [](int argument) {
    return argument == 0 ? QString() : QString::number(argument);
  };
  address_->setText(FromWire(m.address));
  action_->setCurrentIndex(static_cast<int>(m.action));
  entry(Field::kX)->setText(argumentText(m.x));
  entry(Field::kY)->setText(argumentText(m.y));
  entry(Field::kArgument)->setText(QString::number(m.argument));
  entry(Field::kRangeLo)->setText(FromUtf8(Number(m.rangeLo)));
  entry(Field::kRangeHi)->setText(FromUtf8(Number(m.rangeHi)));
  entry(Field::kScale)->setText(FromUtf8(Number(m.scale)));
  entry(Field::kDeadzone)->setText(FromUtf8(Number(m.deadzone)));
  entry(Field::kSmoothing)->setText(FromUtf8(Number(m.smoothing)));
  entry(Field::kThreshold)->setText(FromUtf8(Number(m.threshold)));
  static_cast<QComboBox*>(FieldWidget(Field::kButton))->setCurrentIndex(static_cast<int>(m.button));
  entry(Field::kKeys)->setText(FromUtf8(m.keys));
  entry(Field::kText)->setText(FromUtf8(m.text));
  static_cast<QCheckBox*>(FieldWidget(Field::kSteps))->setChecked(m.steps);
  // Called directly because setCurrentIndex emits nothing when the action stays the same, and
  // because the first call comes before the signals are connected.
  ShowFieldsOf(m.action);
}

// Returns nothing, with the reason in the note, when the address is empty or a number cannot be
// read. It checks only that the text can be read; the model can still refuse the result in Add or
// Change.
std::optional<MappingDefinition> MappingsWindow::ReadEditor(const MappingDefinition& base) {
  // Starting from the base keeps what the form does not show, such as whether the mapping is
  // switched on. ChangeClicked passes the mapping being changed, AddClicked a default one.
  MappingDefinition m = base;
  m.address = address_->text().trimmed().toStdString();
  if (m.address.empty()) {
    SetNote("Type an address, or pick one of the seen addresses.");
    return std::nullopt;
  }
  // A list with nothing chosen has index -1, which is taken as the first action.
  m.action = static_cast<MappingAction>(std::max(0, action_->currentIndex()));
  const auto text = [this](Field field) {
    return static_cast<QLineEdit*>(fields_[static_cast<std::size_t>(field)])->text();
  };
  const auto caption = [this](Field field) {
    return fields_[static_cast<std::size_t>(field)]->accessibleName().toStdString();
  };
  // Once a field fails, the readers below skip the rest, so the note names the first bad field and
  // is not overwritten by a later one.
  bool ok = true;
  // Only the fields the action shows are read; the others keep what the mapping had.
  const auto whole = [&](Field field, int& into, bool emptyIsNone) {
    if (!ok || !window::ActionTakes(m.action, field)) return;
    const QString typed = text(field);
    if (emptyIsNone && typed.trimmed().isEmpty()) {
      into = 0;
      return;
    }
    if (const std::optional<int> value = ReadWhole(typed)) {
      into = *value;
    } else {
      SetNote(caption(field) + ": \"" + typed.toStdString() + "\" is not a whole number.");
      ok = false;
    }
  };
  const auto number = [&](Field field, double& into) {
    if (!ok || !window::ActionTakes(m.action, field)) return;
    const QString typed = text(field);
    if (const std::optional<double> value = ReadNumber(typed)) {
      into = *value;
    } else {
      // Typing two as the scale gives: Scale: "two" is not a number.
      SetNote(caption(field) + ": \"" + typed.toStdString() + "\" is not a number.");
      ok = false;
    }
  };
  whole(Field::kX, m.x, true);
  whole(Field::kY, m.y, true);
  whole(Field::kArgument, m.argument, false);
  number(Field::kRangeLo, m.rangeLo);
  number(Field::kRangeHi, m.rangeHi);
  number(Field::kScale, m.scale);
  number(Field::kDeadzone, m.deadzone);
  number(Field::kSmoothing, m.smoothing);
  number(Field::kThreshold, m.threshold);
  if (!ok) return std::nullopt;
  if (window::ActionTakes(m.action, Field::kButton)) {
    m.button = static_cast<input::MouseButton>(
        std::max(0, static_cast<QComboBox*>(FieldWidget(Field::kButton))->currentIndex()));
  }
  if (window::ActionTakes(m.action, Field::kKeys))
    m.keys = text(Field::kKeys).trimmed().toStdString();
  // Not trimmed, unlike the address and the keys: blanks at either end belong to the text to type.
  if (window::ActionTakes(m.action, Field::kText)) m.text = text(Field::kText).toStdString();
  if (window::ActionTakes(m.action, Field::kSteps))
    m.steps = static_cast<QCheckBox*>(FieldWidget(Field::kSteps))->isChecked();
  return m;
}

void MappingsWindow::AddClicked() {
  const std::optional<MappingDefinition> mapping = ReadEditor(MappingDefinition{});
  if (!mapping) return;
  // The model answers with a reason when it refuses and with nothing when it accepts. After a
  // refusal the form keeps its contents, so the user can correct them.
  if (const std::optional<std::string> refusal = model_.Add(*mapping)) {
    SetNote(*refusal);
    return;
  }
  // Also clears an earlier refusal when the model has nothing to say about the file.
  SetNote(model_.FileNote());
  // Has to come before the last row is made current, since the new mapping's row is only created
  // by this refresh.
  Poll();
  // The new one becomes the one Change and Remove act on, without being selected, so that a
  // screen reader's select of it is a pick and not an unselect.
  {
    const QSignalBlocker quiet(mappings_);
    mappings_->setCurrentRow(mappings_->count() - 1, QItemSelectionModel::NoUpdate);
  }
  // currentRowChanged was blocked, so the check box is updated here. The form is not refilled and
  // keeps what was typed.
  ShowPickedOn();
}

void MappingsWindow::ChangeClicked() {
  const std::optional<std::size_t> index = SelectedMapping();
  if (!index) {
    SetNote("Pick the mapping to change in the list of mappings.");
    return;
  }
  // The existing mapping is the base, so the fields its new action does not take keep their old
  // values.
  const std::optional<MappingDefinition> mapping = ReadEditor(model_.Mappings()[*index]);
  if (!mapping) return;
  if (const std::optional<std::string> refusal = model_.Change(*index, *mapping)) {
    SetNote(*refusal);
    return;
  }
  SetNote(model_.FileNote());
  Poll();
}

void MappingsWindow::RemoveClicked() {
  const std::optional<std::size_t> index = SelectedMapping();
  if (!index) {
    SetNote("Pick the mapping to remove in the list of mappings.");
    return;
  }
  model_.Remove(*index);
  SetNote(model_.FileNote());
  // The current row keeps its number, so a second press removes the mapping that moved up into it.
  // The form is not refilled, so Add can put the removed mapping's shown values back if it was
  // filled from that mapping.
  Poll();
}

void MappingsWindow::LoadPresetClicked() {
  const int index = preset_->currentIndex();
  if (index < 0 || static_cast<std::size_t>(index) >= presets_.size()) {
    SetNote("Pick a preset first.");
    return;
  }
  // An empty list has nothing to lose, so the preset is then loaded without a question.
  const std::size_t count = model_.Mappings().size();
  if (count != 0) {
    // The one step here that throws away what the user made: asked once, per press.
    const QMessageBox::StandardButton answer = QMessageBox::question(
        this, windowTitle(),
        QStringLiteral("Replace the %1 mapping(s) of the list with the preset's?").arg(count),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // Escape or closing the box counts as No, the only button with a rejecting role.
    if (answer != QMessageBox::Yes) return;
  }
  if (const std::optional<std::string> refusal =
          model_.LoadPreset(presets_[static_cast<std::size_t>(index)])) {
    SetNote(*refusal);
    return;
  }
  SetNote(model_.FileNote());
  Poll();
}

void MappingsWindow::MappingTicked(QListWidgetItem* item) {
  const int row = mappings_->row(item);
  // The list can lag behind the model until the next Poll, so the row is checked against the model
  // and not against the list.
  if (row < 0 || static_cast<std::size_t>(row) >= model_.Mappings().size()) return;
  const bool on = item->checkState() == Qt::Checked;
  // itemChanged reports any change of an item, not only a tick; one that leaves the switch as it
  // was ends here.
  if (model_.Mappings()[static_cast<std::size_t>(row)].enabled == on) return;
  model_.SetEnabled(static_cast<std::size_t>(row), on);
  SetNote(model_.FileNote());
  // Runs inside the list's own signal, but RefreshMappings blocks the list's signals and so does
  // not lead back here.
  Poll();
}

void MappingsWindow::SeenPicked(int row) {
  if (row < 0 || row >= seen_->count()) return;
  // The row's text also holds the tags, values and count; the address alone is stored under
  // UserRole.
  address_->setText(seen_->item(row)->data(Qt::UserRole).toString());
}

void MappingsWindow::MappingPicked(int row) {
  // Comes before the range check, so that losing the pick, with row -1, also clears and disables
  // the check box.
  ShowPickedOn();
  if (row < 0 || static_cast<std::size_t>(row) >= model_.Mappings().size()) return;
  // Replaces whatever the form held, including changes not yet added.
  FillEditor(model_.Mappings()[static_cast<std::size_t>(row)]);
}

void MappingsWindow::ShowPickedOn() {
  const std::optional<std::size_t> index = SelectedMapping();
  pickedOn_->setEnabled(index.has_value());
  // Without this, showing the state would run the toggled handler, which writes to the model.
  const QSignalBlocker quiet(pickedOn_);
  pickedOn_->setChecked(index && model_.Mappings()[*index].enabled);
}

void MappingsWindow::ShowPresetLayout() {
  const int index = preset_->currentIndex();
  // Also reached while showEvent refills the list, when the index can be -1 for a moment.
  if (index < 0 || static_cast<std::size_t>(index) >= presets_.size()) {
    presetLayout_->setText(presets_.empty() ? QStringLiteral("No presets are installed.")
                                            : QString());
    return;
  }
  const window::MappingPreset& preset = presets_[static_cast<std::size_t>(index)];
  presetLayout_->setText(preset.layout.empty() ? QString()
                                               : QStringLiteral("For: ") + FromUtf8(preset.layout));
}

// An empty text clears the line, and RefreshFileLine may then show the model's note about the file
// there.
void MappingsWindow::SetNote(const std::string& utf8) {
  const QString text = QString::fromStdString(utf8);
  if (note_->text() != text) note_->setText(text);
}

// Goes by the current row and not by the selection, because AddClicked makes the new row current
// without selecting it. The handlers that change or remove a mapping take their index from here,
// so the bounds check against the model protects them all.
std::optional<std::size_t> MappingsWindow::SelectedMapping() const {
  const int row = mappings_->currentRow();
  if (row < 0 || static_cast<std::size_t>(row) >= model_.Mappings().size()) return std::nullopt;
  return static_cast<std::size_t>(row);
}

}  // namespace zeltrak::ui::qt
