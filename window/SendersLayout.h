#pragma once
// The controls of the senders' consent, beside the designed window of Layout.h (which they never
// move): the Senders button in the Function group, right of the Y-Coordinate list, and the
// question, which lies over the lower part of the log as Clear lies over it. At 96 dpi.

#include <string_view>

namespace zeltrak::window {

// In the Function group, as its designed controls are.
inline constexpr std::string_view kSendersButtonText = "Senders";
inline constexpr int kSendersButtonLeft = 224;
inline constexpr int kSendersButtonTop = 104;
inline constexpr int kSendersButtonWidth = 106;
inline constexpr int kSendersButtonHeight = 21;

// The question: the window's full width, docked to its bottom edge, over the log.
inline constexpr int kQuestionHeight = 66;
// Two lines, so a long host name wraps rather than hides the question's end.
inline constexpr int kQuestionTextHeight = 28;
inline constexpr int kQuestionMargin = 6;
inline constexpr int kQuestionButtonWidth = 75;
inline constexpr int kQuestionButtonHeight = 22;
inline constexpr std::string_view kAllowText = "Allow";
inline constexpr std::string_view kDenyText = "Deny";

// The Senders window: a list of the decided senders and what can be done to the chosen one.
inline constexpr std::string_view kSendersTitle = "Senders";
inline constexpr int kSendersClientWidth = 420;
inline constexpr int kSendersClientHeight = 260;
inline constexpr std::string_view kSendersColumns[] = {"Sender", "Decision", "Last seen"};
inline constexpr std::string_view kAllowedText = "allowed";
inline constexpr std::string_view kDeniedText = "denied";
inline constexpr std::string_view kRemoveText = "Remove";

}  // namespace zeltrak::window
