#pragma once
// The id of one install, which the desktop, headless and browser hosts answer to the game's getMachineId:
// 128 bits from the system's random source as 32 lowercase hex digits, made on the first run and kept in
// the data folder as "machine-id" (the browser page's data folder lives in IndexedDB), so every later run
// of that install answers the same id and two installs answer two ids.
//
//   bool made = false;
//   const std::string id = hosts::installMachineId(dataFolder, &made);  // made: new this run
#include <string>

namespace hosts {

// The file of the id in the data folder.
constexpr const char* kMachineIdFile = "machine-id";

// The id kept in `folder`, made and written there first when there is none. A file that holds anything
// but an id is kept aside as "machine-id.broken-<n>" with a log line and a new id replaces it; when the new
// id cannot be written it still answers for this run, with a log line saying it is not kept. *made (when
// given) tells whether the id was made now.
std::string installMachineId(const std::string& folder, bool* made = nullptr);

// Whether text is an id as installMachineId makes them.
bool isMachineId(const std::string& text);

}  // namespace hosts
