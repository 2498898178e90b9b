#include "ui/win32/MappingsWindow.h"

// After windows.h, which it needs.
#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "locale/WireText.h"
#include "ui/win32/Scale.h"
#include "ui/win32/WideText.h"
#include "ui/win32/WindowClass.h"
#include "window/ErrorBoxRule.h"
#include "window/Layout.h"

namespace zeltrak::ui::win32 {
namespace {

using input::MappingAction;
using window::MappingField;

constexpr wchar_t kClassName[] = L"ZeltrakMappings";
constexpr wchar_t kTitle[] = L"Mappings";
constexpr UINT_PTR kPollTimerId = 1;
// Four looks a second: the lists follow the traffic closely enough to pick from, and a flood
// of datagrams costs the window nothing more.
constexpr UINT kPollIntervalMs = 250;
constexpr int kClientWidth = 560;
constexpr int kClientHeight = 620;
// A drop-down list's open part, below its closed height.
constexpr int kDropHeight = 160;

// The controls by id, in tab order. Each field of the editor has a caption and a control:
// kFirstField + 2 * field and the id after it.
enum Id : int {
  kSeenCaption = 100,
  kSeenList,
  kMappingsCaption,
  kMappingsList,
  kAddressCaption,
  kAddressEntry,
  kActionCaption,
  kActionList,
  kFirstField = 110,
  kAdd = 140,
  kChange,
  kSwitch,
  kRemove,
  kPresetCaption,
  kPresetList,
  kLoadPreset,
  kNote,
  kFileLine,
  kEditorGroup,
  kLastId = kEditorGroup,
};

constexpr int FieldCaptionId(MappingField field) {
  return kFirstField + 2 * static_cast<int>(field);
}
constexpr int FieldControlId(MappingField field) { return FieldCaptionId(field) + 1; }

enum class Kind {
  kCaption,
  kNote,
  kEntry,
  kList,
  kChoice,
  kButton,
  kDefaultButton,
  kCheckBox,
  kGroup
};

struct Place {
  int id;
  Kind kind;
  const wchar_t* text;
  int left;
  int top;
  int width;
  int height;
};

// Where each control of the editor's field grid stands: three to a row, in field order.
Place FieldCaption(MappingField field, const wchar_t* text) {
  const int f = static_cast<int>(field);
  return {
      FieldCaptionId(field), Kind::kCaption, text, 16 + (f % 3) * 178, 353 + (f / 3) * 26, 72, 13};
}
Place FieldControl(MappingField field, Kind kind, const wchar_t* text = L"") {
  const int f = static_cast<int>(field);
  const int left = 16 + (f % 3) * 178;
  const int top = 350 + (f / 3) * 26;
  if (kind == Kind::kCheckBox) return {FieldControlId(field), kind, text, left, top + 2, 250, 17};
  return {FieldControlId(field), kind, text, left + 74, top, 96, 21};
}

// In creation order, which is the order Tab walks; a caption comes just before its control,
// so its mnemonic goes there. The group's frame is made last, so it lies behind its controls.
const std::vector<Place>& Design() {
  static const std::vector<Place> design = [] {
    std::vector<Place> places = {
        {kSeenCaption, Kind::kCaption, L"&Seen addresses, newest first:", 8, 8, 300, 13},
        {kSeenList, Kind::kList, L"", 8, 24, 544, 124},
        {kMappingsCaption, Kind::kCaption, L"Mapp&ings (ticked: switched on):", 8, 156, 300, 13},
        {kMappingsList, Kind::kList, L"", 8, 172, 544, 120},
        {kAddressCaption, Kind::kCaption, L"A&ddress:", 16, 323, 52, 13},
        {kAddressEntry, Kind::kEntry, L"", 72, 320, 240, 21},
        {kActionCaption, Kind::kCaption, L"Acti&on:", 324, 323, 40, 13},
        {kActionList, Kind::kChoice, L"", 368, 320, 120, 21},
    };
    const std::pair<MappingField, const wchar_t*> fields[] = {
        {MappingField::kX, L"&X argument:"},        {MappingField::kY, L"&Y argument:"},
        {MappingField::kArgument, L"Arg&ument:"},   {MappingField::kRangeLo, L"Range &low:"},
        {MappingField::kRangeHi, L"Range &high:"},  {MappingField::kScale, L"S&cale:"},
        {MappingField::kDeadzone, L"Dead &zone:"},  {MappingField::kSmoothing, L"Smoothi&ng:"},
        {MappingField::kThreshold, L"Th&reshold:"}, {MappingField::kButton, L"&Button:"},
        {MappingField::kKeys, L"&Keys:"},           {MappingField::kText, L"&Text:"},
    };
    for (const auto& [field, caption] : fields) {
      places.push_back(FieldCaption(field, caption));
      places.push_back(
          FieldControl(field, field == MappingField::kButton ? Kind::kChoice : Kind::kEntry));
    }
    places.push_back(
        FieldControl(MappingField::kSteps, Kind::kCheckBox, L"Each &value is a step (encoders)"));
    const Place rest[] = {
        {kAdd, Kind::kDefaultButton, L"&Add", 8, 494, 80, 23},
        {kChange, Kind::kButton, L"Chan&ge", 94, 494, 80, 23},
        {kSwitch, Kind::kButton, L"S&witch off", 180, 494, 100, 23},
        {kRemove, Kind::kButton, L"Re&move", 286, 494, 80, 23},
        {kPresetCaption, Kind::kCaption, L"&Preset:", 8, 529, 44, 13},
        {kPresetList, Kind::kChoice, L"", 56, 526, 384, 21},
        {kLoadPreset, Kind::kButton, L"Load pr&eset", 446, 525, 106, 23},
        // Three lines: a note on the file names it, the line and column, and what is wrong.
        {kNote, Kind::kNote, L"", 8, 556, 544, 42},
        {kFileLine, Kind::kCaption, L"", 8, 602, 544, 13},
        {kEditorGroup, Kind::kGroup, L"Mapping ", 8, 302, 544, 184},
    };
    places.insert(places.end(), std::begin(rest), std::end(rest));
    return places;
  }();
  return design;
}

struct Column {
  const wchar_t* title;
  int width;
};
constexpr Column kSeenColumns[] = {
    {L"Address", 220}, {L"Type tags", 70}, {L"Last values", 170}, {L"Count", 62}};
constexpr Column kMappingColumns[] = {
    {L"Address", 170}, {L"Action", 64}, {L"Values", 236}, {L"Acted", 52}};

const wchar_t* ClassOf(Kind kind) {
  switch (kind) {
    case Kind::kCaption:
    case Kind::kNote:
      return L"STATIC";
    case Kind::kEntry:
      return L"EDIT";
    case Kind::kList:
      return WC_LISTVIEWW;
    case Kind::kChoice:
      return L"COMBOBOX";
    default:
      return L"BUTTON";
  }
}

DWORD StyleOf(Kind kind) {
  const DWORD child = WS_CHILD | WS_VISIBLE;
  switch (kind) {
    case Kind::kCaption:
      return child | SS_LEFTNOWORDWRAP;
    case Kind::kNote:
      return child | SS_LEFT | SS_NOPREFIX;
    case Kind::kEntry:
      return child | WS_TABSTOP | ES_AUTOHSCROLL;
    case Kind::kList:
      return child | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER;
    case Kind::kChoice:
      return child | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
    case Kind::kButton:
      return child | WS_TABSTOP | BS_PUSHBUTTON;
    case Kind::kDefaultButton:
      return child | WS_TABSTOP | BS_DEFPUSHBUTTON;
    case Kind::kCheckBox:
      return child | WS_TABSTOP | BS_AUTOCHECKBOX;
    case Kind::kGroup:
      return child | BS_GROUPBOX;
  }
  return child;
}

std::wstring TextOf(HWND control) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

// Bytes from the wire as the screen shows them: UTF-8 where they are, else Windows-1252.
std::wstring WireWide(std::string_view bytes) {
  std::string utf8;
  locale::AppendUtf8FromWireText(utf8, bytes);
  return Wide(utf8);
}

int SelectedRow(HWND list) {
  return static_cast<int>(
      SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void SetRowState(HWND list, int row, UINT state, UINT mask) {
  LVITEMW item{};
  item.stateMask = mask;
  item.state = state;
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

void SelectRow(HWND list, int row) {
  const UINT both = LVIS_SELECTED | LVIS_FOCUSED;
  if (row < 0) {
    SetRowState(list, -1, 0, LVIS_SELECTED);
    return;
  }
  SetRowState(list, row, both, both);
  SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

void SetCell(HWND list, int row, int column, const std::wstring& text) {
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = const_cast<wchar_t*>(text.c_str());
  SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

using Row = std::array<std::wstring, 4>;

// Makes the list show `wanted`, touching only the rows and cells that differ from `shown`.
void SyncRows(HWND list, std::vector<Row>& shown, std::vector<Row> wanted) {
  while (shown.size() > wanted.size()) {
    SendMessageW(list, LVM_DELETEITEM, shown.size() - 1, 0);
    shown.pop_back();
  }
  for (std::size_t row = 0; row < wanted.size(); ++row) {
    const int at = static_cast<int>(row);
    if (row == shown.size()) {
      LVITEMW item{};
      item.mask = LVIF_TEXT;
      item.iItem = at;
      item.pszText = const_cast<wchar_t*>(wanted[row][0].c_str());
      SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
      for (int column = 1; column < 4; ++column) SetCell(list, at, column, wanted[row][column]);
      shown.push_back(wanted[row]);
      continue;
    }
    for (int column = 0; column < 4; ++column) {
      auto& cell = shown[row][static_cast<std::size_t>(column)];
      auto& want = wanted[row][static_cast<std::size_t>(column)];
      if (cell == want) continue;
      SetCell(list, at, column, want);
      cell = std::move(want);
    }
  }
}

// The state image of a check-box list: 1 unticked, 2 ticked, 0 none yet.
UINT CheckOf(UINT state) { return (state & LVIS_STATEIMAGEMASK) >> 12; }

}  // namespace

MappingsWindow::MappingsWindow(HINSTANCE instance, window::MappingsModel& model, HWND beside,
                               std::function<void(const std::string&)> showError)
    : model_(model),
      showError_(std::move(showError)),
      language_(locale::UserLanguage()),
      beside_(beside) {
  INITCOMMONCONTROLSEX classes{};
  classes.dwSize = sizeof classes;
  classes.dwICC = ICC_LISTVIEW_CLASSES;
  InitCommonControlsEx(&classes);
  RegisterWindowClass(instance, kClassName);
  window_ = CreateWindowExW(0, kClassName, kTitle,
                            WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, CW_USEDEFAULT,
                            CW_USEDEFAULT, 0, 0, nullptr, nullptr, instance, nullptr);
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Procedure));
  CreateControls(instance);
  ApplyDpi(DpiOf(window_));
}

MappingsWindow::~MappingsWindow() {
  if (window_ != nullptr) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  if (font_ != nullptr) DeleteObject(font_);
}

HWND MappingsWindow::Of(int id) const {
  const auto index = static_cast<std::size_t>(id - kSeenCaption);
  return index < controls_.size() ? controls_[index] : nullptr;
}

void MappingsWindow::CreateControls(HINSTANCE instance) {
  controls_.assign(static_cast<std::size_t>(kLastId - kSeenCaption + 1), nullptr);
  for (const Place& place : Design()) {
    const DWORD exStyle =
        place.kind == Kind::kEntry || place.kind == Kind::kList ? WS_EX_CLIENTEDGE : 0;
    controls_[static_cast<std::size_t>(place.id - kSeenCaption)] = CreateWindowExW(
        exStyle, ClassOf(place.kind), place.text, StyleOf(place.kind), 0, 0, 0, 0, window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(place.id)), instance, nullptr);
  }
  // The lists' columns; the mappings' with a tick for each mapping switched on.
  const auto addColumns = [](HWND list, const auto& columns) {
    int index = 0;
    for (const Column& column : columns) {
      LVCOLUMNW item{};
      item.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
      item.pszText = const_cast<wchar_t*>(column.title);
      item.cx = column.width;
      item.iSubItem = index;
      SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index++),
                   reinterpret_cast<LPARAM>(&item));
    }
  };
  addColumns(Of(kSeenList), kSeenColumns);
  addColumns(Of(kMappingsList), kMappingColumns);
  SendMessageW(Of(kSeenList), LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
  SendMessageW(Of(kMappingsList), LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
               LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
  for (const std::string_view name : input::kMappingActionNames) {
    const std::wstring wide = Wide(name);
    SendMessageW(Of(kActionList), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
  }
  HWND buttons = Of(FieldControlId(MappingField::kButton));
  for (const std::string_view name : input::kMappingButtonNames) {
    const std::wstring wide = Wide(name);
    SendMessageW(buttons, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
  }
  FillEditor(input::MappingDefinition{});
}

void MappingsWindow::ApplyDpi(int dpi) {
  dpi_ = dpi;
  HFONT font = CreateDesignFont(window::Font::kWindow, dpi);
  for (const Place& place : Design()) {
    HWND control = Of(place.id);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    int height = Scaled(place.height, dpi);
    if (place.kind == Kind::kChoice) {
      SendMessageW(control, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), std::max(1, height - 6));
      height += Scaled(kDropHeight, dpi);
    }
    SetWindowPos(control, nullptr, Scaled(place.left, dpi), Scaled(place.top, dpi),
                 Scaled(place.width, dpi), height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  const auto widenColumns = [dpi](HWND list, const auto& columns) {
    int index = 0;
    for (const Column& column : columns) {
      SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(index++),
                   Scaled(column.width, dpi));
    }
  };
  widenColumns(Of(kSeenList), kSeenColumns);
  widenColumns(Of(kMappingsList), kMappingColumns);
  // A preset's line names the layout it is for, longer than the closed list: the open list
  // is as wide as the window.
  SendMessageW(Of(kPresetList), CB_SETDROPPEDWIDTH, static_cast<WPARAM>(Scaled(544, dpi)), 0);
  if (font_ != nullptr) DeleteObject(font_);
  font_ = font;
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE));
  const SIZE outer = OuterSize(kClientWidth, kClientHeight, style, 0, dpi);
  SetWindowPos(window_, nullptr, 0, 0, outer.cx, outer.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(window_, nullptr, TRUE);
}

template <typename Call>
void MappingsWindow::Guarded(Call&& call) {
  window::RunGuarded(std::forward<Call>(call), [this](const std::string& text) {
    if (showError_) showError_(text);
  });
}

// Right of the main window, else left of it, so neither hides the other; on its monitor.
void MappingsWindow::PlaceBeside() {
  if (beside_ == nullptr) return;
  RECT main{};
  RECT own{};
  GetWindowRect(beside_, &main);
  GetWindowRect(window_, &own);
  const LONG width = own.right - own.left;
  const LONG height = own.bottom - own.top;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(beside_, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& work = monitor.rcWork;
  LONG left = main.right;
  if (left + width > work.right) left = std::max(work.left, main.left - width);
  const LONG top = std::max(work.top, std::min(main.top, work.bottom - height));
  SetWindowPos(window_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MappingsWindow::Show() {
  if (!placed_) {
    placed_ = true;
    PlaceBeside();
  }
  if (!IsWindowVisible(window_)) {
    Guarded([this] {
      RefreshPresets();
      Refresh(true);
    });
    SetTimer(window_, kPollTimerId, kPollIntervalMs, nullptr);
    if (!IsIconic(window_)) ShowWindow(window_, SW_SHOW);
  } else if (IsIconic(window_)) {
    ShowWindow(window_, SW_RESTORE);
  }
  SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(window_);
}

void MappingsWindow::Hide() {
  KillTimer(window_, kPollTimerId);
  ShowWindow(window_, SW_HIDE);
}

bool MappingsWindow::TakeDialogMessage(MSG& message) {
  if (window_ == nullptr || !IsWindowVisible(window_)) return false;
  if (message.hwnd != window_ && !IsChild(window_, message.hwnd)) return false;
  return IsDialogMessageW(window_, &message) != FALSE;
}

void MappingsWindow::Refresh(bool force) {
  if (force || seenShown_ != model_.SeenVersion()) {
    seenShown_ = model_.SeenVersion();
    RefreshSeen();
  }
  if (force || mappingsShown_ != model_.MappingsVersion()) {
    mappingsShown_ = model_.MappingsVersion();
    RefreshMappings();
  }
  ShowNote();
}

void MappingsWindow::RefreshSeen() {
  HWND list = Of(kSeenList);
  // The user's pick stays on its address as newer ones push it down.
  const int selected = SelectedRow(list);
  std::wstring picked;
  if (selected >= 0 && static_cast<std::size_t>(selected) < seenRows_.size()) {
    picked = seenRows_[static_cast<std::size_t>(selected)][0];
  }
  std::vector<Row> wanted;
  wanted.reserve(model_.Seen().size());
  for (const window::SeenAddress& seen : model_.Seen()) {
    wanted.push_back({WireWide(seen.address), WireWide(seen.typeTags), WireWide(seen.lastValues),
                      std::to_wstring(seen.count)});
  }
  updating_ = true;
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SyncRows(list, seenRows_, std::move(wanted));
  if (!picked.empty()) {
    const auto at = std::find_if(seenRows_.begin(), seenRows_.end(),
                                 [&](const Row& row) { return row[0] == picked; });
    const int row = at == seenRows_.end() ? -1 : static_cast<int>(at - seenRows_.begin());
    if (row != selected) {
      SelectRow(list, -1);
      if (row >= 0)
        SetRowState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, FALSE);
  updating_ = false;
}

void MappingsWindow::RefreshMappings() {
  HWND list = Of(kMappingsList);
  const auto& mappings = model_.Mappings();
  const std::optional<std::size_t> acted = model_.LastActed();
  std::vector<Row> wanted;
  wanted.reserve(mappings.size());
  for (std::size_t i = 0; i < mappings.size(); ++i) {
    const input::MappingDefinition& mapping = mappings[i];
    wanted.push_back({Wide(mapping.address),
                      Wide(input::kMappingActionNames[static_cast<std::size_t>(mapping.action)]),
                      Wide(window::MappingDetails(mapping)), acted == i ? L"last" : L""});
  }
  updating_ = true;
  SyncRows(list, mappingRows_, std::move(wanted));
  for (std::size_t i = 0; i < mappings.size(); ++i) {
    const UINT check = mappings[i].enabled ? 2 : 1;
    const auto state =
        static_cast<UINT>(SendMessageW(list, LVM_GETITEMSTATE, i, LVIS_STATEIMAGEMASK));
    if (CheckOf(state) != check) {
      SetRowState(list, static_cast<int>(i), INDEXTOSTATEIMAGEMASK(check), LVIS_STATEIMAGEMASK);
    }
  }
  updating_ = false;
  UpdateButtons();
}

void MappingsWindow::RefreshPresets() {
  presets_ = model_.Presets();
  HWND list = Of(kPresetList);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  for (const window::MappingPreset& preset : presets_) {
    std::string line = preset.name;
    if (!preset.layout.empty()) line += " (" + preset.layout + ")";
    const std::wstring wide = Wide(line);
    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
  }
  if (!presets_.empty()) SendMessageW(list, CB_SETCURSEL, 0, 0);
  EnableWindow(Of(kLoadPreset), presets_.empty() ? FALSE : TRUE);
  EnableWindow(list, presets_.empty() ? FALSE : TRUE);
  const std::wstring file = L"File: " + Wide(model_.FilePath());
  SetWindowTextW(Of(kFileLine), file.c_str());
}

void MappingsWindow::ShowNote() {
  const std::wstring note = Wide(refusal_ ? *refusal_ : model_.FileNote());
  if (note == noteShown_) return;
  noteShown_ = note;
  SetWindowTextW(Of(kNote), note.c_str());
}

void MappingsWindow::SetRefusal(std::optional<std::string> text) {
  refusal_ = std::move(text);
  ShowNote();
}

void MappingsWindow::ShowFieldsOfAction() {
  const auto chosen = SendMessageW(Of(kActionList), CB_GETCURSEL, 0, 0);
  const auto action = static_cast<MappingAction>(std::max<LRESULT>(0, chosen));
  for (int f = 0; f < window::kMappingFieldCount; ++f) {
    const auto field = static_cast<MappingField>(f);
    const BOOL takes = window::ActionTakes(action, field) ? TRUE : FALSE;
    if (HWND caption = Of(FieldCaptionId(field)); caption != nullptr) EnableWindow(caption, takes);
    EnableWindow(Of(FieldControlId(field)), takes);
  }
}

void MappingsWindow::FillEditor(const input::MappingDefinition& mapping) {
  const window::MappingForm form = window::FormOf(mapping);
  const auto setText = [this](int id, const std::string& utf8) {
    const std::wstring wide = Wide(utf8);
    SetWindowTextW(Of(id), wide.c_str());
  };
  setText(kAddressEntry, form.address);
  SendMessageW(Of(kActionList), CB_SETCURSEL, static_cast<WPARAM>(form.action), 0);
  const std::pair<MappingField, const std::string*> texts[] = {
      {MappingField::kX, &form.x},
      {MappingField::kY, &form.y},
      {MappingField::kArgument, &form.argument},
      {MappingField::kRangeLo, &form.rangeLo},
      {MappingField::kRangeHi, &form.rangeHi},
      {MappingField::kScale, &form.scale},
      {MappingField::kDeadzone, &form.deadzone},
      {MappingField::kSmoothing, &form.smoothing},
      {MappingField::kThreshold, &form.threshold},
      {MappingField::kKeys, &form.keys},
      {MappingField::kText, &form.text},
  };
  for (const auto& [field, text] : texts) setText(FieldControlId(field), *text);
  SendMessageW(Of(FieldControlId(MappingField::kButton)), CB_SETCURSEL,
               static_cast<WPARAM>(form.button), 0);
  SendMessageW(Of(FieldControlId(MappingField::kSteps)), BM_SETCHECK,
               form.steps ? BST_CHECKED : BST_UNCHECKED, 0);
  ShowFieldsOfAction();
}

window::MappingForm MappingsWindow::ReadEditor() const {
  const auto text = [this](int id) { return Utf8(TextOf(Of(id))); };
  window::MappingForm form;
  form.address = text(kAddressEntry);
  form.action = static_cast<MappingAction>(
      std::max<LRESULT>(0, SendMessageW(Of(kActionList), CB_GETCURSEL, 0, 0)));
  form.x = text(FieldControlId(MappingField::kX));
  form.y = text(FieldControlId(MappingField::kY));
  form.argument = text(FieldControlId(MappingField::kArgument));
  form.rangeLo = text(FieldControlId(MappingField::kRangeLo));
  form.rangeHi = text(FieldControlId(MappingField::kRangeHi));
  form.scale = text(FieldControlId(MappingField::kScale));
  form.deadzone = text(FieldControlId(MappingField::kDeadzone));
  form.smoothing = text(FieldControlId(MappingField::kSmoothing));
  form.threshold = text(FieldControlId(MappingField::kThreshold));
  form.button = static_cast<input::MouseButton>(std::max<LRESULT>(
      0, SendMessageW(Of(FieldControlId(MappingField::kButton)), CB_GETCURSEL, 0, 0)));
  form.keys = text(FieldControlId(MappingField::kKeys));
  form.text = text(FieldControlId(MappingField::kText));
  form.steps =
      SendMessageW(Of(FieldControlId(MappingField::kSteps)), BM_GETCHECK, 0, 0) == BST_CHECKED;
  return form;
}

std::optional<std::size_t> MappingsWindow::SelectedMapping() const {
  const int row = SelectedRow(Of(kMappingsList));
  if (row < 0 || static_cast<std::size_t>(row) >= model_.Mappings().size()) return std::nullopt;
  return static_cast<std::size_t>(row);
}

void MappingsWindow::SelectMapping(std::size_t index) {
  SelectRow(Of(kMappingsList), static_cast<int>(index));
}

void MappingsWindow::UpdateButtons() {
  const std::optional<std::size_t> selected = SelectedMapping();
  for (const int id : {kChange, kSwitch, kRemove}) {
    EnableWindow(Of(id), selected ? TRUE : FALSE);
  }
  const bool on = selected && model_.Mappings()[*selected].enabled;
  SetWindowTextW(Of(kSwitch), selected && !on ? L"S&witch on" : L"S&witch off");
}

void MappingsWindow::AddClicked() {
  auto read = window::ReadForm(ReadEditor(), language_);
  if (auto* wrong = std::get_if<std::string>(&read)) {
    SetRefusal(*wrong);
    return;
  }
  if (std::optional<std::string> refused = model_.Add(std::get<input::MappingDefinition>(read))) {
    SetRefusal(std::move(refused));
    return;
  }
  SetRefusal(std::nullopt);
  Refresh(false);
  if (!model_.Mappings().empty()) SelectMapping(model_.Mappings().size() - 1);
}

void MappingsWindow::ChangeClicked() {
  const std::optional<std::size_t> index = SelectedMapping();
  if (!index) return;
  auto read = window::ReadForm(ReadEditor(), language_);
  if (auto* wrong = std::get_if<std::string>(&read)) {
    SetRefusal(*wrong);
    return;
  }
  auto& mapping = std::get<input::MappingDefinition>(read);
  // The editor has no switch of its own: a change keeps the mapping on or off.
  mapping.enabled = model_.Mappings()[*index].enabled;
  SetRefusal(model_.Change(*index, mapping));
  Refresh(false);
}

void MappingsWindow::SwitchClicked() {
  const std::optional<std::size_t> index = SelectedMapping();
  if (!index) return;
  model_.SetEnabled(*index, !model_.Mappings()[*index].enabled);
  SetRefusal(std::nullopt);
  Refresh(false);
}

void MappingsWindow::RemoveClicked() {
  const std::optional<std::size_t> index = SelectedMapping();
  if (!index) return;
  model_.Remove(*index);
  SetRefusal(std::nullopt);
  Refresh(false);
  // The next one takes the removed one's place under the keyboard.
  const std::size_t count = model_.Mappings().size();
  if (count > 0) SelectMapping(std::min(*index, count - 1));
  UpdateButtons();
}

void MappingsWindow::LoadPresetClicked() {
  const auto chosen = SendMessageW(Of(kPresetList), CB_GETCURSEL, 0, 0);
  if (chosen < 0 || static_cast<std::size_t>(chosen) >= presets_.size()) return;
  const window::MappingPreset& preset = presets_[static_cast<std::size_t>(chosen)];
  // A preset takes the place of every mapping there is: asked first, as they would be lost.
  if (const std::size_t count = model_.Mappings().size(); count > 0) {
    const std::wstring question = L"Replace the " + std::to_wstring(count) +
                                  (count == 1 ? L" mapping" : L" mappings") + L" with those of \"" +
                                  Wide(preset.name) + L"\"?";
    if (MessageBoxW(window_, question.c_str(), L"Load preset", MB_YESNO | MB_ICONQUESTION) !=
        IDYES) {
      return;
    }
  }
  SetRefusal(model_.LoadPreset(preset));
  Refresh(false);
}

void MappingsWindow::OnCommand(int id, int code) {
  switch (id) {
    case IDOK: {
      // Enter in the editor adds what it holds; elsewhere it does nothing.
      HWND focus = GetFocus();
      const int focused = focus != nullptr ? GetDlgCtrlID(focus) : 0;
      if (focused == kAddressEntry || (focused > kFirstField && focused < kAdd)) {
        Guarded([this] { AddClicked(); });
      }
      return;
    }
    case IDCANCEL:
      Hide();
      return;
    case kActionList:
      if (code == CBN_SELCHANGE) ShowFieldsOfAction();
      return;
    default:
      break;
  }
  if (code != BN_CLICKED) return;
  switch (id) {
    case kAdd:
      Guarded([this] { AddClicked(); });
      return;
    case kChange:
      Guarded([this] { ChangeClicked(); });
      return;
    case kSwitch:
      Guarded([this] { SwitchClicked(); });
      return;
    case kRemove:
      Guarded([this] { RemoveClicked(); });
      return;
    case kLoadPreset:
      Guarded([this] { LoadPresetClicked(); });
      return;
    default:
      return;
  }
}

LRESULT MappingsWindow::OnNotify(const NMHDR& header) {
  const auto id = static_cast<int>(header.idFrom);
  if (header.code == LVN_KEYDOWN && id == kMappingsList &&
      reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey == VK_DELETE) {
    Guarded([this] { RemoveClicked(); });
    return 0;
  }
  if (header.code != LVN_ITEMCHANGED || updating_) return 0;
  const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
  if ((change.uChanged & LVIF_STATE) == 0 || change.iItem < 0) return 0;
  const auto row = static_cast<std::size_t>(change.iItem);
  const bool nowSelected =
      (change.uNewState & LVIS_SELECTED) != 0 && (change.uOldState & LVIS_SELECTED) == 0;
  if (id == kSeenList && nowSelected && row < seenRows_.size()) {
    // A picked address goes to the editor, for a new mapping of it.
    SetWindowTextW(Of(kAddressEntry), seenRows_[row][0].c_str());
    return 0;
  }
  if (id != kMappingsList) return 0;
  Guarded([&] {
    const auto& mappings = model_.Mappings();
    if (row >= mappings.size()) return;
    if (nowSelected) FillEditor(mappings[row]);
    const UINT check = CheckOf(change.uNewState);
    if (check != 0 && CheckOf(change.uOldState) != 0 && check != CheckOf(change.uOldState)) {
      // The user ticked or unticked it (Space, or a click on the box).
      if ((check == 2) != mappings[row].enabled) model_.SetEnabled(row, check == 2);
      Refresh(false);
    }
    UpdateButtons();
  });
  return 0;
}

LRESULT CALLBACK MappingsWindow::Procedure(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
  auto* self = reinterpret_cast<MappingsWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->window_ = nullptr;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return self->Handle(message, wParam, lParam);
}

LRESULT MappingsWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_NOTIFY:
      return OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_TIMER:
      if (wParam == kPollTimerId) Guarded([this] { Refresh(false); });
      return 0;
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetBkMode(dc, TRANSPARENT);
      // A refusal or a note on the file stands out, as the main window's values do.
      const bool note = reinterpret_cast<HWND>(lParam) == Of(kNote);
      const window::Colour colour = window::kValueColour;
      SetTextColor(dc,
                   note ? RGB(colour.red, colour.green, colour.blue) : GetSysColor(COLOR_BTNTEXT));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_NEXTDLGCTL: {
      // The keyboard's walk (a caption's mnemonic sends its caption here, then asks for the
      // next): what the dialog manager does for dialogs, which this window's class is not.
      HWND next = reinterpret_cast<HWND>(wParam);
      if (LOWORD(lParam) == 0) next = GetNextDlgTabItem(window_, GetFocus(), wParam != 0);
      if (next == nullptr) return 0;
      SetFocus(next);
      if ((SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0) {
        SendMessageW(next, EM_SETSEL, 0, -1);
      }
      return 0;
    }
    case WM_ACTIVATE:
      // As a dialog does: the control that had the keyboard gets it back, the first the first
      // time.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(window_, focus)) lastFocus_ = focus;
      } else {
        SetFocus(lastFocus_ != nullptr && IsWindow(lastFocus_) ? lastFocus_ : Of(kSeenList));
      }
      return 0;
    case WM_CLOSE:
      Hide();
      return 0;
    case WM_DPICHANGED:
      ApplyDpi(HIWORD(wParam));
      return 0;
    default:
      return DefWindowProcW(window_, message, wParam, lParam);
  }
}

}  // namespace zeltrak::ui::win32
