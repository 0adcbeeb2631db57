// The bundle's text resources and the lookup of its Resources folder ("<bundle>/bin/orvane" ->
// "<bundle>/Resources"). Used by the settings database (schema script), the SQL pages (syntax
// definition) and the database window (sample database). A text is read on its first call only:
// when that read fails it stays empty for the whole run. The pictures are in ProjectPictures.h.
#pragma once

#include <memory>
#include <string>

class FolderItem;

// "Vaultry.sql": the settings database's schema script.
std::string VaultrySQL();
// "SQL.xmldata": the SQL syntax definition of the code editor.
std::string SQLDefinitions();
// "ChinookSample.sql": the script that builds the sample database.
std::string ChinookSampleSQL();

namespace BundleResources {

// The executable's parent's parent, child "Resources"; needs no application object. Raises
// NilObjectException when the executable or one of its parents is missing.
std::shared_ptr<FolderItem> GetApplicationBundleResources();

// Final clean-up after the event loop: lets go of the three texts, in the order above.
void ReleaseTexts();

}  // namespace BundleResources
