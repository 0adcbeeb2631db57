PRAGMA foreign_keys = ON;
BEGIN TRANSACTION;
CREATE TABLE IF NOT EXISTS "Artist" (ArtistId INTEGER PRIMARY KEY AUTOINCREMENT, Name NVARCHAR(120));
CREATE TABLE [Album] (
	AlbumId INTEGER NOT NULL, -- key
	Title NVARCHAR(160) NOT NULL DEFAULT 'untitled',
	ArtistId INTEGER NOT NULL REFERENCES Artist(ArtistId) ON DELETE CASCADE
);
CREATE INDEX IF NOT EXISTS idx_album_artist ON Album (ArtistId);
CREATE VIEW `Albums by Artist` AS SELECT a.Name, count(*) AS n FROM Artist a JOIN Album b USING (ArtistId) GROUP BY a.Name;
INSERT INTO Artist (Name) VALUES ('AC/DC'), ('Accept'), ('Ant\u00f3nio'), (NULL);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10) SELECT i, i * 1.5e2, -i FROM n;
SELECT CASE WHEN Name LIKE 'A%' THEN upper(Name) ELSE lower(Name) END FROM Artist WHERE ArtistId IN (1, 2) ORDER BY 1 DESC LIMIT 5 OFFSET 0;
UPDATE Album SET Title = replace(Title, '''', '"') WHERE AlbumId = :id OR AlbumId = ?2 OR AlbumId = @x OR AlbumId = $y;
COMMIT;
