#include "app/ModelOptions.h"

#include "app/MappingPlaces.h"
#include "locale/UserLanguage.h"

namespace zeltrak::app {

window::WindowOptions ModelOptions(const StartOptions& start, window::SettingsStore* store) {
  window::WindowOptions options;
  options.defaultPort = start.port;
  options.portGiven = start.portGiven;
  options.bindAddress = start.bindAddress;
  options.cursorControl = start.cursorControl;
  options.monitor = start.monitor;
  options.monitorGiven = !start.monitor;  // --no-monitor
  // The model refuses the others itself and names each once, on standard error and in the log.
  options.allow = start.allow;
  options.language = locale::UserLanguage();
  options.settingsStore = store;
  options.resetSettings = start.resetSettings;
  options.mappingsGiven = !start.mappingsFile.empty();
  options.mappingsPath = options.mappingsGiven ? start.mappingsFile : RememberedMappingsPath();
  options.presetsFolder = PresetsFolder();
  return options;
}

}  // namespace zeltrak::app
