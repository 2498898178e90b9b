#pragma once
// Qt's own messages, as the program passes them on to standard error.

namespace zeltrak::app {

// Drops the one warning Qt prints at every start in a session without XDG_RUNTIME_DIR
// (a console, su, a container): at start it looks in the runtime folder for a Flatpak marker,
// and without one falls back to /tmp/runtime-<user> and says so. Zeltrak keeps nothing in that
// folder, so the warning tells the user nothing to act on. Every other message passes
// unchanged. Call before the application object is made.
void QuietMissingRuntimeDirWarning();

}  // namespace zeltrak::app
