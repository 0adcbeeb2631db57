CREATE TABLE DatabaseInfo (
	ID INTEGER PRIMARY KEY,
	FullPath TEXT,
	Name TEXT,
	SaveInfo TEXT,
	LastAccessedTimestamp TEXT
);
CREATE INDEX DatabaseInfo_FullPath ON DatabaseInfo (FullPath);
CREATE INDEX DatabaseInfo_LastAccessedTimestamp ON DatabaseInfo (LastAccessedTimestamp);
CREATE TABLE Tab (
	ID INTEGER PRIMARY KEY,
	DatabaseID INTEGER,
	TabName TEXT,
	TabType TEXT,
	Selected INTEGER
);
CREATE INDEX Tab_DatabaseID ON Tab (DatabaseID);
CREATE TABLE SqlHistory (
	ID INTEGER PRIMARY KEY,
	DatabaseID INTEGER,
	SQL TEXT,
	ExecutedTimestamp TEXT
);
