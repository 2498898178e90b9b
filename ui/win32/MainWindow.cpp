#include "ui/win32/MainWindow.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "ui/win32/Scale.h"
#include "ui/win32/WideText.h"
#include "ui/win32/WindowClass.h"
#include "window/ErrorBoxRule.h"
#include "window/TrayState.h"
#include "window/MappingsLayout.h"
#include "window/SendersLayout.h"
#include "window/WindowModel.h"

namespace zeltrak::ui::win32 {
namespace {

using window::Control;
using window::ControlKind;

constexpr wchar_t kClassName[] = L"ZeltrakMain";
constexpr int kFirstControlId = 100;
// Controls added beside the designed ones take ids past the design's.
constexpr int kMappingsButtonId = 200;
constexpr UINT_PTR kStatusTimerId = 1;
constexpr UINT kWakeMessage = WM_APP + 1;
constexpr UINT kTrayMessage = WM_APP + 20;
// Apart from the Senders controls' ids (300 on).
constexpr int kFirstTrayControlId = 320;
// The icon's menu and the tray settings menu.
enum MenuId : UINT {
  kMenuShowWindow = 420,
  kMenuCursorControl,
  kMenuMappings,
  kMenuQuit,
  kMenuKeepRunning,
  kMenuStartAtLogin,
};
constexpr int kFirstHotKeyId = 1;
// The error box is captioned with the program's name, as a program without a title of its own.
constexpr wchar_t kErrorBoxCaption[] = L"zeltrak";
// The open list of a source choice shows all ten items.
constexpr int kSourceListDropHeight = 10 * 14 + 2;
// The senders' controls, apart from the designed ones' ids.
constexpr int kSendersButtonId = 300;
constexpr int kAllowId = 301;
constexpr int kDenyId = 302;
constexpr int kQuestionTextId = 303;
constexpr int kQuestionMoreId = 304;

int IdOf(Control control) { return kFirstControlId + static_cast<int>(control); }

const window::ControlDesign& DesignAt(std::size_t index) {
  return window::kMainWindowDesign[index];
}

const wchar_t* ClassOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::kGroup:
    case ControlKind::kButton:
    case ControlKind::kCheckBox:
      return L"BUTTON";
    case ControlKind::kCaption:
    case ControlKind::kValue:
      return L"STATIC";
    case ControlKind::kEntry:
    case ControlKind::kLog:
      return L"EDIT";
    case ControlKind::kSourceList:
      return L"COMBOBOX";
  }
  return L"STATIC";
}

DWORD StyleOf(ControlKind kind) {
  const DWORD child = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  switch (kind) {
    case ControlKind::kGroup:
      return child | BS_GROUPBOX;
    case ControlKind::kCaption:
    case ControlKind::kValue:
      // Clipped at the designed width, never wrapped onto a hidden second line.
      return child | SS_LEFTNOWORDWRAP | SS_NOPREFIX;
    case ControlKind::kButton:
      return child | WS_TABSTOP | BS_PUSHBUTTON;
    case ControlKind::kEntry:
      return child | WS_TABSTOP | ES_AUTOHSCROLL;
    case ControlKind::kCheckBox:
      return child | WS_TABSTOP | BS_AUTOCHECKBOX;
    case ControlKind::kSourceList:
      return child | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
    case ControlKind::kLog:
      break;
  }
  return child;
}

COLORREF ColourRef(window::Colour colour) { return RGB(colour.red, colour.green, colour.blue); }

}  // namespace

MainWindow::MainWindow(HINSTANCE instance) : instance_(instance) {
  RegisterWindowClass(instance, kClassName);
  const std::wstring title = Wide(window::kMainWindowTitle);
  window_ = CreateWindowExW(0, kClassName, title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                            CW_USEDEFAULT, window::kMainWindowWidth,
                            window::kMainWindowDesignHeight, nullptr, nullptr, instance, nullptr);
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Procedure));
  CreateControls(instance);
  CreateTrayControls(instance);
  CreateSendersControls(instance);
  keycodes_ = std::make_unique<ReferenceWindow>(instance, window::Reference::kKeycodes);
  ascii_ = std::make_unique<ReferenceWindow>(instance, window::Reference::kAscii);
  dpi_ = DpiOf(window_);
  ApplyDpi(dpi_);
  const SIZE outer = OuterSize(0, window::kMainWindowDesignHeight, WS_OVERLAPPEDWINDOW, 0, dpi_);
  SetWindowPos(window_, nullptr, 0, 0, Scaled(window::kMainWindowWidth), outer.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

MainWindow::~MainWindow() {
  notifyIcon_.reset();
  UnregisterStopShortcut();
  mappings_.reset();
  senders_.reset();
  keycodes_.reset();
  ascii_.reset();
  if (window_ != nullptr) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  for (HFONT font : fonts_) {
    if (font != nullptr) DeleteObject(font);
  }
  for (HFONT font : fitted_) {
    if (font != nullptr) DeleteObject(font);
  }
}

void MainWindow::CreateControls(HINSTANCE instance) {
  for (std::size_t i = 0; i < window::kMainWindowDesign.size(); ++i) {
    const window::ControlDesign& design = DesignAt(i);
    if (design.kind == ControlKind::kLog) {
      log_ = std::make_unique<LogTextWindow>(window_, instance, IdOf(design.control));
      controls_[i] = log_->Handle();
      log_->AppendLogText(window::kLogStartText);
      log_->ShowLogEnd();
      continue;
    }
    const std::wstring text = Wide(design.text);
    const DWORD exStyle = design.kind == ControlKind::kEntry ? WS_EX_CLIENTEDGE : 0;
    controls_[i] = CreateWindowExW(
        exStyle, ClassOf(design.kind), text.c_str(), StyleOf(design.kind), 0, 0, 0, 0, window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IdOf(design.control))), instance, nullptr);
    if (design.kind == ControlKind::kSourceList) {
      for (const std::string_view item : window::kSourceItems) {
        const std::wstring wide = Wide(item);
        SendMessageW(controls_[i], CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
      }
    }
  }
  // Front to back: a later control of the design lies in front where they overlap (Clear over
  // the log, "ASCII table" over "Keycodes"), and the groups' frames lie behind everything.
  for (std::size_t i = window::kMainWindowDesign.size(); i-- > 0;) {
    if (DesignAt(i).kind == ControlKind::kGroup) continue;
    SetWindowPos(controls_[i], HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  for (const Control group : {Control::kSourceGroup, Control::kFunctionGroup}) {
    SetWindowPos(Of(group), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  // In its own place beside the designed controls, in front of the group it stands in.
  const std::wstring mappingsText = Wide(window::kMappingsButton.text);
  mappingsButton_ = CreateWindowExW(
      0, L"BUTTON", mappingsText.c_str(), StyleOf(ControlKind::kButton), 0, 0, 0, 0, window_,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kMappingsButtonId)), instance, nullptr);
  SetWindowPos(mappingsButton_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

int MainWindow::Scaled(int length) const { return win32::Scaled(length, dpi_); }

void MainWindow::ApplyDpi(int dpi) {
  dpi_ = dpi;
  std::array<HFONT, 4> fonts{};
  for (std::size_t f = 0; f < fonts.size(); ++f) {
    fonts[f] = CreateDesignFont(static_cast<window::Font>(f), dpi);
  }
  for (std::size_t i = 0; i < window::kMainWindowDesign.size(); ++i) {
    const auto font = static_cast<std::size_t>(DesignAt(i).font);
    SendMessageW(controls_[i], WM_SETFONT, reinterpret_cast<WPARAM>(fonts[font]), FALSE);
  }
  for (HWND control : trayControls_) {
    SendMessageW(control, WM_SETFONT,
                 reinterpret_cast<WPARAM>(fonts[static_cast<std::size_t>(window::Font::kWindow)]),
                 FALSE);
  }
  SendMessageW(mappingsButton_, WM_SETFONT,
               reinterpret_cast<WPARAM>(fonts[static_cast<std::size_t>(window::Font::kWindow)]),
               FALSE);
  for (HWND control : {sendersButton_, questionText_, questionMore_, allow_, deny_}) {
    SendMessageW(control, WM_SETFONT,
                 reinterpret_cast<WPARAM>(fonts[static_cast<std::size_t>(window::Font::kWindow)]),
                 FALSE);
  }
  for (HFONT font : fonts_) {
    if (font != nullptr) DeleteObject(font);
  }
  fonts_ = fonts;
  FitCaptions();
  PlaceControls();
  InvalidateRect(window_, nullptr, TRUE);
}

int MainWindow::TextWidth(Control control) const {
  HWND handle = Of(control);
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(handle)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(handle, text.data(), static_cast<int>(text.size()))));
  HDC dc = GetDC(handle);
  const HGDIOBJ old =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(handle, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(handle, dc);
  return size.cx;
}

void MainWindow::FitCaptions() {
  for (std::size_t i = 0; i < window::kMainWindowDesign.size(); ++i) {
    const window::ControlDesign& design = DesignAt(i);
    if (design.kind != ControlKind::kCaption || !design.inFunctionGroup) continue;
    // A pixel to spare, so that no stroke of the last character touches the edge.
    const int room = Scaled(design.width) - 1;
    HFONT fitted = nullptr;
    // Down to 5 pixels at most: smaller than that is no text a user reads.
    for (int size = DesignPixels(design.font) - 1; TextWidth(design.control) > room && size >= 5;
         --size) {
      HFONT smaller = CreateDesignFont(design.font, dpi_, size);
      SendMessageW(controls_[i], WM_SETFONT, reinterpret_cast<WPARAM>(smaller), FALSE);
      if (fitted != nullptr) DeleteObject(fitted);
      fitted = smaller;
    }
    if (fitted_[i] != nullptr) DeleteObject(fitted_[i]);
    fitted_[i] = fitted;
  }
}

void MainWindow::PlaceControls() {
  RECT client{};
  GetClientRect(window_, &client);
  const int width = client.right;
  for (std::size_t i = 0; i < window::kMainWindowDesign.size(); ++i) {
    const window::ControlDesign& design = DesignAt(i);
    int left = Scaled(design.left);
    int top = Scaled(design.top + (design.inFunctionGroup ? window::kSourceGroupHeight : 0));
    int w = Scaled(design.width);
    int h = Scaled(design.height);
    switch (design.kind) {
      case ControlKind::kGroup:
        left = 0;
        w = width;
        break;
      case ControlKind::kLog:
        left = 0;
        w = width;
        h = std::max(0, static_cast<int>(client.bottom) - top);
        break;
      case ControlKind::kValue:
        w = TextWidth(design.control);
        break;
      case ControlKind::kCaption:
        if (!design.inFunctionGroup) w = TextWidth(design.control);
        break;
      case ControlKind::kSourceList:
        // The height given is the closed list's; the open list hangs below it.
        SendMessageW(controls_[i], CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), std::max(1, h - 6));
        h += Scaled(kSourceListDropHeight);
        break;
      default:
        break;
    }
    SetWindowPos(controls_[i], nullptr, left, top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  PlaceTrayControls();
  const window::MappingsButtonDesign& mappings = window::kMappingsButton;
  SetWindowPos(mappingsButton_, nullptr, Scaled(mappings.left),
               Scaled(mappings.top + window::kSourceGroupHeight), Scaled(mappings.width),
               Scaled(mappings.height), SWP_NOZORDER | SWP_NOACTIVATE);
  PlaceSendersControls(width, client.bottom);
}

void MainWindow::CreateSendersControls(HINSTANCE instance) {
  const auto child = [&](const wchar_t* type, std::string_view text, DWORD style, int id) {
    const std::wstring wide = Wide(text);
    return CreateWindowExW(0, type, wide.c_str(), WS_CHILD | WS_CLIPSIBLINGS | style, 0, 0, 0, 0,
                           window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance,
                           nullptr);
  };
  sendersButton_ = child(L"BUTTON", window::kSendersButtonText,
                         WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, kSendersButtonId);
  // Hidden until a sender waits. No tab stop and no default button: typing elsewhere, Enter
  // and Space included, never answers it.
  questionPanel_ = child(L"STATIC", "", SS_ETCHEDFRAME, 0);
  questionText_ = child(L"STATIC", "", SS_LEFT | SS_NOPREFIX, kQuestionTextId);
  questionMore_ = child(L"STATIC", "", SS_LEFTNOWORDWRAP | SS_NOPREFIX, kQuestionMoreId);
  allow_ = child(L"BUTTON", window::kAllowText, BS_PUSHBUTTON, kAllowId);
  deny_ = child(L"BUTTON", window::kDenyText, BS_PUSHBUTTON, kDenyId);
  // In front of the Function group, which would paint over the button, and of the log, which
  // the question overlays as Clear does.
  for (HWND control :
       {sendersButton_, questionPanel_, questionText_, questionMore_, allow_, deny_}) {
    SetWindowPos(control, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void MainWindow::PlaceSendersControls(int clientWidth, int clientHeight) {
  if (sendersButton_ == nullptr) return;
  using namespace window;
  SetWindowPos(sendersButton_, nullptr, Scaled(kSendersButtonLeft),
               Scaled(kSendersButtonTop + kSourceGroupHeight), Scaled(kSendersButtonWidth),
               Scaled(kSendersButtonHeight), SWP_NOZORDER | SWP_NOACTIVATE);
  const int top = clientHeight - Scaled(kQuestionHeight);
  const int margin = Scaled(kQuestionMargin);
  const int buttonWidth = Scaled(kQuestionButtonWidth);
  const int buttonHeight = Scaled(kQuestionButtonHeight);
  const int buttonTop = clientHeight - margin - buttonHeight;
  const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  SetWindowPos(questionPanel_, nullptr, 0, top, clientWidth, Scaled(kQuestionHeight), flags);
  SetWindowPos(questionText_, nullptr, margin, top + margin, clientWidth - 2 * margin,
               Scaled(kQuestionTextHeight), flags);
  SetWindowPos(allow_, nullptr, margin, buttonTop, buttonWidth, buttonHeight, flags);
  SetWindowPos(deny_, nullptr, 2 * margin + buttonWidth, buttonTop, buttonWidth, buttonHeight,
               flags);
  const int moreLeft = 3 * margin + 2 * buttonWidth;
  SetWindowPos(questionMore_, nullptr, moreLeft, buttonTop + Scaled(4),
               std::max(0, clientWidth - moreLeft - margin), Scaled(16), flags);
}

bool MainWindow::OnSendersCommand(int id, int code) {
  if (id != kSendersButtonId && id != kAllowId && id != kDenyId) return false;
  if (code != BN_CLICKED) return true;
  if (id == kSendersButtonId) {
    Guarded([this] { model_->SendersClicked(); });
  } else {
    const window::SenderDecision decision =
        id == kAllowId ? window::SenderDecision::kAllowed : window::SenderDecision::kDenied;
    Guarded([this, decision] { model_->SenderAnswered(decision); });
  }
  return true;
}

void MainWindow::ShowSenderQuestion(const std::string& question, const std::string& more) {
  const bool shown = !question.empty();
  if (shown) {
    const std::wstring text = Wide(question);
    const std::wstring moreText = Wide(more);
    SetWindowTextW(questionText_, text.c_str());
    SetWindowTextW(questionMore_, moreText.c_str());
  }
  // A click on Allow or Deny leaves the focus on the button; once it hides, the focus goes to
  // where Tab starts rather than to nothing.
  HWND focus = GetFocus();
  if (!shown && (focus == allow_ || focus == deny_)) SetFocus(Of(window::kTabOrder[0]));
  // Shown without activation or focus: the user's typing stays where it is.
  for (HWND control : {questionPanel_, questionText_, questionMore_, allow_, deny_}) {
    ShowWindow(control, shown ? SW_SHOWNA : SW_HIDE);
    if (shown) InvalidateRect(control, nullptr, TRUE);
  }
}

bool MainWindow::OwnWindowActive() const {
  // The foreground window takes the keys: is it one of this program's (the main window, the
  // reference windows, the Senders window, an error box)?
  HWND foreground = GetForegroundWindow();
  if (foreground == nullptr) return false;
  DWORD process = 0;
  GetWindowThreadProcessId(foreground, &process);
  return process == GetCurrentProcessId();
}

void MainWindow::ShowSendersWindow() {
  if (model_ == nullptr) return;
  if (!senders_) senders_ = std::make_unique<SendersWindow>(instance_, *model_);
  senders_->Show();
}

void MainWindow::SendersChanged() {
  if (senders_) senders_->Refresh();
}

void MainWindow::CreateTrayControls(HINSTANCE instance) {
  for (std::size_t i = 0; i < window::kTrayDesign.size(); ++i) {
    const window::TrayControlDesign& design = window::kTrayDesign[i];
    const std::wstring text = Wide(design.text);
    const DWORD exStyle = design.kind == ControlKind::kEntry ? WS_EX_CLIENTEDGE : 0;
    trayControls_[i] = CreateWindowExW(
        exStyle, ClassOf(design.kind), text.c_str(), StyleOf(design.kind), 0, 0, 0, 0, window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstTrayControlId + static_cast<int>(i))),
        instance, nullptr);
    // In front of the group's frame, which would otherwise clip them away; they cover nothing.
    SetWindowPos(trayControls_[i], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void MainWindow::PlaceTrayControls() {
  for (std::size_t i = 0; i < window::kTrayDesign.size(); ++i) {
    const window::TrayControlDesign& design = window::kTrayDesign[i];
    SetWindowPos(trayControls_[i], nullptr, Scaled(design.left),
                 Scaled(design.top + window::kSourceGroupHeight), Scaled(design.width),
                 Scaled(design.height), SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void MainWindow::ShowStopShortcut(const std::string& text, bool on) {
  const std::wstring wide = Wide(text);
  SetWindowTextW(OfTray(window::TrayControl::kStopShortcut), wide.c_str());
  SendMessageW(OfTray(window::TrayControl::kStopSwitch), BM_SETCHECK,
               on ? BST_CHECKED : BST_UNCHECKED, 0);
  EnableWindow(OfTray(window::TrayControl::kStopShortcut), on ? TRUE : FALSE);
}

void MainWindow::UnregisterStopShortcut() {
  for (const int id : hotKeyIds_) UnregisterHotKey(window_, id);
  hotKeyIds_.clear();
}

std::string MainWindow::GrabStopShortcut(const std::optional<input::StopShortcut>& shortcut) {
  UnregisterStopShortcut();
  if (!shortcut) return {};
  const auto modifiersOf = [](std::uint8_t stop) {
    UINT modifiers = MOD_NOREPEAT;
    if ((stop & input::kStopCtrl) != 0) modifiers |= MOD_CONTROL;
    if ((stop & input::kStopShift) != 0) modifiers |= MOD_SHIFT;
    if ((stop & input::kStopAlt) != 0) modifiers |= MOD_ALT;
    if ((stop & input::kStopMeta) != 0) modifiers |= MOD_WIN;
    return modifiers;
  };
  // With Ctrl held, Windows reports Pause as VK_CANCEL (Break): both count.
  std::vector<UINT> keys{shortcut->virtualKey};
  if (shortcut->virtualKey == VK_PAUSE) keys.push_back(VK_CANCEL);
  bool first = true;
  bool takenElsewhere = false;
  int id = kFirstHotKeyId;
  input::ForEachStopModifierSet(*shortcut, [&](std::uint8_t stop) {
    for (const UINT key : keys) {
      if (key == VK_CANCEL && (stop & input::kStopCtrl) == 0) continue;
      const bool registered = RegisterHotKey(window_, id, modifiersOf(stop), key) != FALSE;
      if (registered) hotKeyIds_.push_back(id);
      // The shortcut as typed must be ours; a variant another program holds only narrows it.
      if (first && !registered) takenElsewhere = true;
      first = false;
      ++id;
    }
  });
  if (takenElsewhere) {
    UnregisterStopShortcut();
    return "another program holds these keys";
  }
  return {};
}

bool MainWindow::AddTrayIcon() {
  if (model_ == nullptr) return false;
  notifyIcon_ = std::make_unique<NotifyIcon>(window_, kTrayMessage);
  if (!notifyIcon_->Add(model_->Tray())) {
    notifyIcon_.reset();
    return false;
  }
  model_->SetTrayObserver([this](const window::TrayState& state) {
    if (notifyIcon_) notifyIcon_->Show(state);
  });
  return true;
}

void MainWindow::ShowTrayMenu() {
  HMENU menu = CreatePopupMenu();
  const auto add = [menu](UINT id, std::string_view text, UINT flags) {
    const std::wstring wide = Wide(text);
    AppendMenuW(menu, MF_STRING | flags, id, wide.c_str());
  };
  add(kMenuShowWindow, window::kTrayShowWindow, 0);
  add(kMenuCursorControl, window::kTrayCursorControl,
      model_->CursorSettings().cursorControl ? MF_CHECKED : MF_UNCHECKED);
  add(kMenuMappings, window::kTrayMappings, openMappings_ ? 0 : MF_GRAYED);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  add(kMenuQuit, window::kTrayQuit, 0);
  POINT at{};
  GetCursorPos(&at);
  // The menu closes when the user clicks elsewhere only if the window is in front.
  SetForegroundWindow(window_);
  TrackPopupMenu(menu, TPM_RIGHTBUTTON, at.x, at.y, 0, window_, nullptr);
  PostMessageW(window_, WM_NULL, 0, 0);
  DestroyMenu(menu);
}

void MainWindow::ShowTraySettingsMenu() {
  HMENU menu = CreatePopupMenu();
  const std::wstring keep = Wide(window::kKeepRunningText);
  const std::wstring login = Wide(window::kStartAtLoginText);
  AppendMenuW(menu,
              MF_STRING | (model_->KeepRunning() ? MF_CHECKED : 0) |
                  (notifyIcon_ ? 0 : MF_GRAYED),
              kMenuKeepRunning, keep.c_str());
  AppendMenuW(menu,
              MF_STRING | (model_->StartAtLogin() ? MF_CHECKED : 0) |
                  (model_->CanStartAtLogin() ? 0 : MF_GRAYED),
              kMenuStartAtLogin, login.c_str());
  RECT button{};
  GetWindowRect(OfTray(window::TrayControl::kTrayButton), &button);
  TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN, button.left, button.bottom, 0, window_,
                 nullptr);
  DestroyMenu(menu);
}

void MainWindow::Quit() {
  Guarded([this] {
    ReportPlace();
    model_->End();
  });
  DestroyWindow(window_);
}

void MainWindow::OnTrayControl(window::TrayControl control, int code) {
  switch (control) {
    case window::TrayControl::kStopSwitch:
      if (code != BN_CLICKED) return;
      Guarded([this] {
        model_->StopShortcutSwitched(
            SendMessageW(OfTray(window::TrayControl::kStopSwitch), BM_GETCHECK, 0, 0) ==
            BST_CHECKED);
      });
      return;
    case window::TrayControl::kStopShortcut:
      // Taken when the entry is left (Return in a dialog-less window does nothing).
      if (code != EN_KILLFOCUS) return;
      {
        HWND entry = OfTray(window::TrayControl::kStopShortcut);
        std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(entry)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(
            GetWindowTextW(entry, text.data(), static_cast<int>(text.size()))));
        Guarded([this, utf8 = Utf8(text)] { model_->StopShortcutEntered(utf8); });
      }
      return;
    case window::TrayControl::kTrayButton:
      if (code == BN_CLICKED) ShowTraySettingsMenu();
      return;
  }
}

void MainWindow::Attach(window::WindowModel& model) { model_ = &model; }

template <typename Call>
void MainWindow::Guarded(Call&& call) {
  if (model_ == nullptr) return;
  window::RunGuarded(std::forward<Call>(call),
                     [this](const std::string& text) { ShowErrorBox(text); });
}

// Where the user left the window last time, if that was remembered; else where the system put
// it. The normal place, as the placement keeps it, holds also for a window closed minimised.
void MainWindow::PlaceAsRemembered() {
  if (model_ == nullptr) return;
  const std::optional<window::WindowPlace> place = model_->RememberedPlace();
  if (!place) return;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof(placement);
  GetWindowPlacement(window_, &placement);
  // The size in pixels of 96 dpi, as reported; the place in the screen's pixels.
  RECT rect{place->left, place->top, place->left + Scaled(place->width),
            place->top + Scaled(place->height)};
  // On a monitor that is gone the window would be out of reach: the size alone then.
  if (MonitorFromRect(&rect, MONITOR_DEFAULTTONULL) == nullptr) {
    OffsetRect(&rect, placement.rcNormalPosition.left - rect.left,
               placement.rcNormalPosition.top - rect.top);
  }
  placement.rcNormalPosition = rect;
  placement.showCmd = SW_HIDE;  // shown by Run as asked
  placement.flags = 0;
  SetWindowPlacement(window_, &placement);
}

void MainWindow::ReportPlace() {
  if (model_ == nullptr || placeReported_) return;
  placeReported_ = true;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof(placement);
  if (!GetWindowPlacement(window_, &placement)) return;
  // The size at 96 dpi, so that it comes back as large on a monitor of another scale.
  const RECT& rect = placement.rcNormalPosition;
  model_->WindowPlaced({rect.left, rect.top, MulDiv(rect.right - rect.left, 96, dpi_),
                        MulDiv(rect.bottom - rect.top, 96, dpi_)});
}

void MainWindow::Run(int showCommand) {
  PlaceAsRemembered();
  ShowWindow(window_, showCommand);
  UpdateWindow(window_);
  SetTimer(window_, kStatusTimerId, window::kStatusIntervalMs, nullptr);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.message == WM_MOUSEWHEEL) Guarded([this] { model_->WheelTurned(); });
    if (mappings_ && mappings_->TakeDialogMessage(message)) continue;
    if (message.message == WM_KEYDOWN && message.wParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0 &&
        MoveFocusByTab(message.hwnd, GetKeyState(VK_SHIFT) < 0)) {
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Tab walks the designed order, then the added Mappings and Senders buttons, so the designed
// order stays as it is (as in the Linux window); inside the log a Tab is typed, as in any text
// editor.
bool MainWindow::MoveFocusByTab(HWND focus, bool backwards) {
  std::vector<HWND> order;
  for (const Control control : window::kTabOrder) order.push_back(Of(control));
  order.push_back(mappingsButton_);
  order.push_back(sendersButton_);
  const auto at = std::find(order.begin(), order.end(), focus);
  if (at == order.end() || *at == Of(Control::kLog)) return false;
  const auto count = static_cast<std::ptrdiff_t>(order.size());
  std::ptrdiff_t index = at - order.begin();
  for (std::ptrdiff_t step = 0; step < count; ++step) {
    index = (index + (backwards ? count - 1 : 1)) % count;
    HWND next = order[static_cast<std::size_t>(index)];
    if (IsWindowVisible(next) && IsWindowEnabled(next)) {
      SetFocus(next);
      if (next == Of(Control::kPortEntry)) SendMessageW(next, EM_SETSEL, 0, -1);
      return true;
    }
  }
  return false;
}

void MainWindow::SetControlText(Control control, const std::string& utf8) {
  const std::wstring text = Wide(utf8);
  SetWindowTextW(Of(control), text.c_str());
  const window::ControlDesign& design = window::DesignOf(control);
  if (design.kind == ControlKind::kValue) {
    RECT rect{};
    GetWindowRect(Of(control), &rect);
    SetWindowPos(Of(control), nullptr, 0, 0, TextWidth(control), rect.bottom - rect.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(Of(control), nullptr, TRUE);
  }
}

void MainWindow::SetSwitch(Control control, bool on) {
  SendMessageW(Of(control), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

void MainWindow::SetChoice(Control control, int index) {
  SendMessageW(Of(control), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void MainWindow::ShowErrorBox(const std::string& text) {
  const std::wstring wide = Wide(text);
  MessageBoxW(window_, wide.c_str(), kErrorBoxCaption, MB_OK | MB_ICONSTOP);
}

void MainWindow::ShowReferenceWindow(window::Reference which, bool firstShow) {
  (which == window::Reference::kKeycodes ? keycodes_ : ascii_)->Show(firstShow);
}

void MainWindow::WakeForDatagrams() {
  // One wake waits in the queue at a time; the drain takes whatever has come by then.
  if (!wakePosted_.exchange(true)) PostMessageW(window_, kWakeMessage, 0, 0);
}

void MainWindow::ShowMappingsWindow() {
  if (model_ == nullptr) return;
  if (!mappings_) {
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window_, GWLP_HINSTANCE));
    mappings_ =
        std::make_unique<MappingsWindow>(instance, model_->Mappings(), window_,
                                         [this](const std::string& text) { ShowErrorBox(text); });
  }
  mappings_->Show();
}

void MainWindow::OnCommand(int id, int code) {
  switch (id) {
    case kMenuShowWindow:
      ShowWindow(window_, IsIconic(window_) ? SW_RESTORE : SW_SHOW);
      SetForegroundWindow(window_);
      return;
    case kMenuCursorControl:
      Guarded([this] { model_->SetCursorControl(!model_->CursorSettings().cursorControl); });
      return;
    case kMenuMappings:
      if (openMappings_) Guarded([this] { openMappings_(); });
      return;
    case kMenuQuit:
      Quit();
      return;
    case kMenuKeepRunning:
      Guarded([this] { model_->KeepRunningToggled(!model_->KeepRunning()); });
      return;
    case kMenuStartAtLogin:
      Guarded([this] { model_->StartAtLoginToggled(!model_->StartAtLogin()); });
      return;
    default:
      break;
  }
  if (id >= kFirstTrayControlId && id < kFirstTrayControlId + window::kTrayControlCount) {
    OnTrayControl(static_cast<window::TrayControl>(id - kFirstTrayControlId), code);
    return;
  }
  if (id == kMappingsButtonId) {
    if (code == BN_CLICKED) Guarded([this] { ShowMappingsWindow(); });
    return;
  }
  if (OnSendersCommand(id, code)) return;
  const auto index = static_cast<std::size_t>(id - kFirstControlId);
  if (index >= controls_.size()) return;
  const Control control = DesignAt(index).control;
  HWND handle = controls_[index];
  switch (DesignAt(index).kind) {
    case ControlKind::kButton:
      if (code != BN_CLICKED) return;
      if (control == Control::kSetPort) {
        HWND entry = Of(Control::kPortEntry);
        std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(entry)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(
            GetWindowTextW(entry, text.data(), static_cast<int>(text.size()))));
        Guarded([this, utf8 = Utf8(text)] { model_->SetPortClicked(utf8); });
      } else if (control == Control::kKeycodes) {
        Guarded([this] { model_->ReferenceClicked(window::Reference::kKeycodes); });
      } else if (control == Control::kAsciiTable) {
        Guarded([this] { model_->ReferenceClicked(window::Reference::kAscii); });
      } else if (control == Control::kClear) {
        Guarded([this] { model_->ClearClicked(); });
      }
      return;
    case ControlKind::kCheckBox: {
      if (code != BN_CLICKED) return;
      const bool on = SendMessageW(handle, BM_GETCHECK, 0, 0) == BST_CHECKED;
      if (control == Control::kMonitor) {
        Guarded([this, on] { model_->MonitorToggled(on); });
      } else {
        Guarded([this, on] { model_->CursorControlToggled(on); });
      }
      return;
    }
    case ControlKind::kSourceList:
      if (code != CBN_SELCHANGE) return;
      Guarded([this, control, handle] {
        model_->SourceChosen(control, static_cast<int>(SendMessageW(handle, CB_GETCURSEL, 0, 0)));
      });
      return;
    default:
      return;
  }
}

LRESULT CALLBACK MainWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->window_ = nullptr;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return self->Handle(message, wParam, lParam);
}

LRESULT MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  if (notifyIcon_ && message == notifyIcon_->TaskbarCreatedMessage()) {
    // Explorer restarted: its new notification area knows no icon yet.
    notifyIcon_->Add(model_->Tray());
    return 0;
  }
  switch (message) {
    case WM_HOTKEY:
      Guarded([this] { model_->Stop(window::StopReason::kShortcut); });
      return 0;
    case kTrayMessage:
      // The classic form of the icon's messages: the mouse message in lParam.
      if (LOWORD(lParam) == WM_RBUTTONUP || LOWORD(lParam) == WM_CONTEXTMENU) {
        ShowTrayMenu();
      } else if (LOWORD(lParam) == WM_LBUTTONDBLCLK || LOWORD(lParam) == WM_LBUTTONUP) {
        ShowWindow(window_, IsIconic(window_) ? SW_RESTORE : SW_SHOW);
        SetForegroundWindow(window_);
      }
      return 0;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_TIMER:
      if (wParam == kStatusTimerId) {
        Guarded([this] { model_->RefreshStatus(); });
      } else if (wParam == LogTextWindow::kTimerId && log_->TimerFired(0)) {
        Guarded([this] { model_->LogTimerDue(); });
      }
      return 0;
    case LogTextWindow::kDueMessage:
      if (log_->TimerFired(wParam)) Guarded([this] { model_->LogTimerDue(); });
      return 0;
    case kWakeMessage:
      wakePosted_ = false;
      Guarded([this] { model_->DrainDatagrams(); });
      return 0;
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      const auto control = reinterpret_cast<HWND>(lParam);
      SetBkMode(dc, TRANSPARENT);
      const bool isValue =
          std::any_of(window::kMainWindowDesign.begin(), window::kMainWindowDesign.end(),
                      [&](const auto& design) {
                        return design.kind == ControlKind::kValue && Of(design.control) == control;
                      });
      SetTextColor(dc, isValue ? ColourRef(window::kValueColour) : GetSysColor(COLOR_BTNTEXT));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_SIZE:
      PlaceControls();
      return 0;
    case WM_GETMINMAXINFO: {
      // The outer width stays as designed; only the height follows the user.
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      limits->ptMinTrackSize.x = limits->ptMaxTrackSize.x = Scaled(window::kMainWindowWidth);
      return 0;
    }
    case WM_DPICHANGED: {
      ApplyDpi(HIWORD(wParam));
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                   Scaled(window::kMainWindowWidth), suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      // The process may be ended as soon as this returns: let go of what Zeltrak holds now,
      // and end as if closed rather than wait to be ended.
      if (wParam != 0) {
        Guarded([this] {
          ReportPlace();
          model_->End();
        });
        DestroyWindow(window_);
      }
      return 0;
    case WM_CLOSE:
      // With the icon's Quit at hand, closing may only hide.
      if (notifyIcon_ && model_ != nullptr && model_->KeepRunning()) {
        ShowWindow(window_, SW_HIDE);
        return 0;
      }
      Guarded([this] {
        ReportPlace();
        model_->End();
      });
      DestroyWindow(window_);
      return 0;
    case WM_DESTROY:
      KillTimer(window_, kStatusTimerId);
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace zeltrak::ui::win32
