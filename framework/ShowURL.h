// Opening a web address in the desktop's default browser. The program never fetches the page
// itself here; an address that is not http or https is refused.
#pragma once

#include <string>

// True when the desktop accepted the address.
bool ShowURL(const std::string& url);
