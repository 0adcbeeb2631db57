-- comment /* not a start
SELECT "quoted
identifier", 'string with '' quote', 0x1F4, .5e3, ?1, :name, @v, $w FROM [t] JOIN `u` USING (id);
/* block
comment */ CREATE TEMP TRIGGER tr AFTER INSERT ON t BEGIN
  UPDATE t SET y = <#value#> WHERE x = NEW.x;
END;
CASE WHEN 1 THEN 2 END'unterminated