/*
 * Keeps at most one handler per item name in a hash map, found by the exact name; an empty name
 * never counts as installed, and running a name with no entry answers false.
 */
#include "framework/MenuHandlers.h"

void MenuHandlers::AddMenuHandler(const std::string& itemName, std::function<bool()> handler) {
  // An empty function erases the entry, so every stored handler can be called.
  if (handler)
    mHandlers[itemName] = std::move(handler);
  else
    mHandlers.erase(itemName);
}

void MenuHandlers::RemoveMenuHandler(const std::string& itemName) { mHandlers.erase(itemName); }

bool MenuHandlers::HasMenuHandler(const std::string& itemName) const {
  return !itemName.empty() && mHandlers.count(itemName) > 0;
}

bool MenuHandlers::RunMenuHandler(const std::string& itemName) {
  auto found = mHandlers.find(itemName);
  if (found == mHandlers.end()) return false;
  // A copy: the handler may replace or remove itself while it runs.
  auto handler = found->second;
  return handler();
}
