// The program's 62 bundle pictures, one accessor each. A picture is loaded from the bundle's
// Resources folder on the first call that finds it and kept for the run (every later call returns
// the same object); while its file is missing or unreadable the accessor answers nil and looks
// again at the next call. Used by the tab strip, the code editor, the windows and the dialogs.
#pragma once

#include <memory>

class Picture;

// BMP pictures, each loaded from "<accessor>.bmp".
// The close box of a tab: glyph, then its normal, hover and pressed masks.
std::shared_ptr<Picture> closeBoxData();
std::shared_ptr<Picture> closeBoxMask();
std::shared_ptr<Picture> closeBoxMaskOver();
std::shared_ptr<Picture> closeBoxMaskClicked();
// The tab strip's more-tabs button, the same four roles.
std::shared_ptr<Picture> moreTabsData();
std::shared_ptr<Picture> moreTabsMask();
std::shared_ptr<Picture> moreTabsMaskOver();
std::shared_ptr<Picture> moreTabsMaskClicked();
// Mask caps of a tab's ends (E, S and W: the other facings).
std::shared_ptr<Picture> leftTabMask();
std::shared_ptr<Picture> leftTabMaskE();
std::shared_ptr<Picture> leftTabMaskS();
std::shared_ptr<Picture> leftTabMaskW();
std::shared_ptr<Picture> rightTabMask();
std::shared_ptr<Picture> rightTabMaskE();
std::shared_ptr<Picture> rightTabMaskS();
std::shared_ptr<Picture> rightTabMaskW();
// Edge images of a tab's ends and their masks.
std::shared_ptr<Picture> leftTabOutline();
std::shared_ptr<Picture> leftTabOutlineS();
std::shared_ptr<Picture> leftTabOutlineMask();
std::shared_ptr<Picture> leftTabOutlineMaskS();
std::shared_ptr<Picture> rightTabOutline();
std::shared_ptr<Picture> rightTabOutlineS();
std::shared_ptr<Picture> rightTabOutlineMask();
std::shared_ptr<Picture> rightTabOutlineMaskS();
// The background stretched over a tab.
std::shared_ptr<Picture> tabBackground();
std::shared_ptr<Picture> tabBackgroundS();
// The band the strip's tabs stand on.
std::shared_ptr<Picture> tabSeparator();
std::shared_ptr<Picture> tabSeparatorE();
std::shared_ptr<Picture> tabSeparatorS();
std::shared_ptr<Picture> tabSeparatorW();
// The front tab's piece over that band.
std::shared_ptr<Picture> tabTopMostSeparator();
std::shared_ptr<Picture> tabTopMostSeparatorE();
std::shared_ptr<Picture> tabTopMostSeparatorS();
std::shared_ptr<Picture> tabTopMostSeparatorW();
// Editor gutter: fold marks (image left, mask right in each file).
std::shared_ptr<Picture> blockStartMarker();
std::shared_ptr<Picture> blockEndMarker();
std::shared_ptr<Picture> blockFoldedMarker();
std::shared_ptr<Picture> blockFoldedTrailMarker();
// Editor gutter: the bookmark mark.
std::shared_ptr<Picture> bookmarksimg();

// PNG pictures, each loaded from the file named beside it.
std::shared_ptr<Picture> table16();  // "table.png": schema tree: a table; details tab of a table or view
std::shared_ptr<Picture> table_multiple16();  // "table_multiple.png": schema tree: a view
std::shared_ptr<Picture> database16();  // "database.png": the "Database" tab
std::shared_ptr<Picture> cog16();  // "cog1.png": an SQL editor tab
std::shared_ptr<Picture> bullet_key16();  // "bullet_key.png": details page: a primary-key column
std::shared_ptr<Picture> tick16();  // "tick.png": details page: a not-null column, a unique index
std::shared_ptr<Picture> database_refresh32();  // "database_refresh.png": toolbar: RefreshButton
std::shared_ptr<Picture> table_add32();  // "table_add.png": toolbar: AddTableButton
std::shared_ptr<Picture> table_go32();  // "table_go.png": toolbar: ShowTableButton
std::shared_ptr<Picture> cog32();  // "cog.png": toolbar: SQLEditorButton
std::shared_ptr<Picture> cog_go32();  // "cog_go.png": toolbar: RunSQLButton
std::shared_ptr<Picture> database_add32();  // "database_add.png": toolbar: CommitButton
std::shared_ptr<Picture> database_delete32();  // "database_delete.png": toolbar: RollbackButton
std::shared_ptr<Picture> help32();  // "help.png": toolbar: SQLiteReferenceButton
std::shared_ptr<Picture> arrow_left32();  // "arrow_left.png": help window: BackButton
std::shared_ptr<Picture> arrow_right32();  // "arrow_right.png": help window: ForwardButton
std::shared_ptr<Picture> house32();  // "house.png": help window: SQLiteHomeButton
std::shared_ptr<Picture> information32();  // "information.png": help window: LangRefButton
std::shared_ptr<Picture> wrench32();  // "wrench.png": help window: PragmaRefButton
std::shared_ptr<Picture> database_add_128();  // "database_add_128.png": chooser: NewDatabaseButton
std::shared_ptr<Picture> database_info_128();  // "database_info_128.png": chooser: SampleDatabaseButton
std::shared_ptr<Picture> AppIcon128();  // "data_transport_128.png": About window: the application icon
std::shared_ptr<Picture> AppIcon64();  // "kservices64.png": update window: the logo
