#!/usr/bin/env python3
"""Writes resources/ChinookSample.sql: the Chinook sample database's schema (eleven tables, their
keys and foreign-key indexes) filled with rows of our own invention, made from word lists with a
fixed seed so that every run writes the same file.

Every statement ends with ";" and a line feed, and no text value holds a ";", so the database
window can split the script at each ";" + LF.

Usage: make_chinook_sample.py [OUTPUT]   (default: resources/ChinookSample.sql beside tools/)
"""

import datetime
import os
import random
import sys

SEED = 20240611

SCHEMA = """\
CREATE TABLE [Artist]
(
    [ArtistId] INTEGER NOT NULL,
    [Name] NVARCHAR(120),
    CONSTRAINT [PK_Artist] PRIMARY KEY ([ArtistId])
);
CREATE TABLE [Album]
(
    [AlbumId] INTEGER NOT NULL,
    [Title] NVARCHAR(160) NOT NULL,
    [ArtistId] INTEGER NOT NULL,
    CONSTRAINT [PK_Album] PRIMARY KEY ([AlbumId]),
    FOREIGN KEY ([ArtistId]) REFERENCES [Artist] ([ArtistId]) ON DELETE NO ACTION ON UPDATE NO ACTION
);
CREATE TABLE [Employee]
(
    [EmployeeId] INTEGER NOT NULL,
    [LastName] NVARCHAR(20) NOT NULL,
    [FirstName] NVARCHAR(20) NOT NULL,
    [Title] NVARCHAR(30),
    [ReportsTo] INTEGER,
    [BirthDate] DATETIME,
    [HireDate] DATETIME,
    [Address] NVARCHAR(70),
    [City] NVARCHAR(40),
    [State] NVARCHAR(40),
    [Country] NVARCHAR(40),
    [PostalCode] NVARCHAR(10),
    [Phone] NVARCHAR(24),
    [Fax] NVARCHAR(24),
    [Email] NVARCHAR(60),
    CONSTRAINT [PK_Employee] PRIMARY KEY ([EmployeeId]),
    FOREIGN KEY ([ReportsTo]) REFERENCES [Employee] ([EmployeeId]) ON DELETE NO ACTION ON UPDATE NO ACTION
);
CREATE TABLE [Customer]
(
    [CustomerId] INTEGER NOT NULL,
    [FirstName] NVARCHAR(40) NOT NULL,
    [LastName] NVARCHAR(20) NOT NULL,
    [Company] NVARCHAR(80),
    [Address] NVARCHAR(70),
    [City] NVARCHAR(40),
    [State] NVARCHAR(40),
    [Country] NVARCHAR(40),
    [PostalCode] NVARCHAR(10),
    [Phone] NVARCHAR(24),
    [Fax] NVARCHAR(24),
    [Email] NVARCHAR(60) NOT NULL,
    [SupportRepId] INTEGER,
    CONSTRAINT [PK_Customer] PRIMARY KEY ([CustomerId]),
    FOREIGN KEY ([SupportRepId]) REFERENCES [Employee] ([EmployeeId]) ON DELETE NO ACTION ON UPDATE NO ACTION
);
CREATE TABLE [Genre]
(
    [GenreId] INTEGER NOT NULL,
    [Name] NVARCHAR(120),
    CONSTRAINT [PK_Genre] PRIMARY KEY ([GenreId])
);
CREATE TABLE [MediaType]
(
    [MediaTypeId] INTEGER NOT NULL,
    [Name] NVARCHAR(120),
    CONSTRAINT [PK_MediaType] PRIMARY KEY ([MediaTypeId])
);
CREATE TABLE [Track]
(
    [TrackId] INTEGER NOT NULL,
    [Name] NVARCHAR(200) NOT NULL,
    [AlbumId] INTEGER,
    [MediaTypeId] INTEGER NOT NULL,
    [GenreId] INTEGER,
    [Composer] NVARCHAR(220),
    [Milliseconds] INTEGER NOT NULL,
    [Bytes] INTEGER,
    [UnitPrice] NUMERIC(10,2) NOT NULL,
    CONSTRAINT [PK_Track] PRIMARY KEY ([TrackId]),
    FOREIGN KEY ([AlbumId]) REFERENCES [Album] ([AlbumId]) ON DELETE NO ACTION ON UPDATE NO ACTION,
    FOREIGN KEY ([GenreId]) REFERENCES [Genre] ([GenreId]) ON DELETE NO ACTION ON UPDATE NO ACTION,
    FOREIGN KEY ([MediaTypeId]) REFERENCES [MediaType] ([MediaTypeId]) ON DELETE NO ACTION ON UPDATE NO ACTION
);
CREATE TABLE [Invoice]
(
    [InvoiceId] INTEGER NOT NULL,
    [CustomerId] INTEGER NOT NULL,
    [InvoiceDate] DATETIME NOT NULL,
    [BillingAddress] NVARCHAR(70),
    [BillingCity] NVARCHAR(40),
    [BillingState] NVARCHAR(40),
    [BillingCountry] NVARCHAR(40),
    [BillingPostalCode] NVARCHAR(10),
    [Total] NUMERIC(10,2) NOT NULL,
    CONSTRAINT [PK_Invoice] PRIMARY KEY ([InvoiceId]),
    FOREIGN KEY ([CustomerId]) REFERENCES [Customer] ([CustomerId]) ON DELETE NO ACTION ON UPDATE NO ACTION
);
CREATE TABLE [InvoiceLine]
(
    [InvoiceLineId] INTEGER NOT NULL,
    [InvoiceId] INTEGER NOT NULL,
    [TrackId] INTEGER NOT NULL,
    [UnitPrice] NUMERIC(10,2) NOT NULL,
    [Quantity] INTEGER NOT NULL,
    CONSTRAINT [PK_InvoiceLine] PRIMARY KEY ([InvoiceLineId]),
    FOREIGN KEY ([InvoiceId]) REFERENCES [Invoice] ([InvoiceId]) ON DELETE NO ACTION ON UPDATE NO ACTION,
    FOREIGN KEY ([TrackId]) REFERENCES [Track] ([TrackId]) ON DELETE NO ACTION ON UPDATE NO ACTION
);
CREATE TABLE [Playlist]
(
    [PlaylistId] INTEGER NOT NULL,
    [Name] NVARCHAR(120),
    CONSTRAINT [PK_Playlist] PRIMARY KEY ([PlaylistId])
);
CREATE TABLE [PlaylistTrack]
(
    [PlaylistId] INTEGER NOT NULL,
    [TrackId] INTEGER NOT NULL,
    CONSTRAINT [PK_PlaylistTrack] PRIMARY KEY ([PlaylistId], [TrackId]),
    FOREIGN KEY ([PlaylistId]) REFERENCES [Playlist] ([PlaylistId]) ON DELETE NO ACTION ON UPDATE NO ACTION,
    FOREIGN KEY ([TrackId]) REFERENCES [Track] ([TrackId]) ON DELETE NO ACTION ON UPDATE NO ACTION
);
CREATE INDEX [IFK_AlbumArtistId] ON [Album] ([ArtistId]);
CREATE INDEX [IFK_EmployeeReportsTo] ON [Employee] ([ReportsTo]);
CREATE INDEX [IFK_CustomerSupportRepId] ON [Customer] ([SupportRepId]);
CREATE INDEX [IFK_TrackAlbumId] ON [Track] ([AlbumId]);
CREATE INDEX [IFK_TrackGenreId] ON [Track] ([GenreId]);
CREATE INDEX [IFK_TrackMediaTypeId] ON [Track] ([MediaTypeId]);
CREATE INDEX [IFK_InvoiceCustomerId] ON [Invoice] ([CustomerId]);
CREATE INDEX [IFK_InvoiceLineInvoiceId] ON [InvoiceLine] ([InvoiceId]);
CREATE INDEX [IFK_InvoiceLineTrackId] ON [InvoiceLine] ([TrackId]);
CREATE INDEX [IFK_PlaylistTrackTrackId] ON [PlaylistTrack] ([TrackId]);
"""

ADJECTIVES = """Amber Ashen Autumn Blue Brass Broken Burning Cobalt Copper Crimson Crystal Distant Drifting
Electric Empty Endless Faded Falling Final Floating Frozen Gentle Gilded Golden Hidden Hollow Honest Idle
Iron Last Little Lonesome Lost Lucky Midnight Modern Neon Northern Old Paper Pale Quiet Rapid Restless Rusty
Salt Scarlet Secret Shallow Silent Silver Slow Solar Southern Static Still Stone Summer Tender Velvet Violet
Wandering Wild Winter Wooden Young""".split()

NOUNS = """Anchor Arrow Avenue Bay Bell Bird Bridge Canyon Carnival Castle Circle City Cloud Coast Comet
Compass Crow Crown Dawn Desert Dream Echo Ember Engine Field Fire Flame Flood Forest Fountain Garden Ghost
Glass Harbor Heart Highway Horizon Island Lantern Letter Light Lighthouse Machine Meadow Mirror Moon
Mountain Ocean Orchard Paradise Parade Prairie Radio River Road Rose Satellite Shadow Signal Sky Song
Sparrow Station Storm Stranger Street Sun Thunder Tide Tower Train Valley Window Wolf""".split()

PLURALS = """Anchors Arrows Bells Birds Bridges Clouds Comets Crows Dreams Echoes Embers Engines Fields
Flames Ghosts Hearts Islands Lanterns Letters Lights Machines Mirrors Mountains Rivers Roads Roses
Satellites Shadows Signals Sparrows Stations Storms Strangers Streets Tides Towers Trains Valleys Wolves
Wanderers Drifters Travellers Dreamers Saints Sailors Thieves Kings Queens Poets""".split()

VERBS = """Call Carry Chase Cross Dance Drive Fade Fall Find Follow Hold Leave Light Lose Meet Miss Move
Follow Raise Remember Ride Run Sail Save Shake Sing Stay Take Turn Wait Walk Watch Wake""".split()

FIRST_NAMES = """Aaron Abigail Adele Ahmed Aiko Alba Alejandro Amara Amelia Ana Anders Andrea Ania Anton
Aurelie Beatriz Benedikt Camila Carlos Chen Chiara Clara Daniel Dario Diego Elena Elif Emil Emma Erik
Farah Felix Fiona Freya Gabriel Grace Hana Hannah Henrik Hugo Ines Isaac Ivan Jamal Jana Javier Jonas
Julia Kai Karin Kofi Lars Laura Leila Leon Lucas Lucia Maya Mateo Mei Mia Mikael Nadia Nina Noah Olga
Omar Oscar Pablo Paula Pedro Priya Rafael Rosa Sami Sara Sofia Stefan Tomas Valentina Viktor Yusuf Zoe""".split()

LAST_NAMES = """Abbott Almeida Andersson Baker Barros Becker Bianchi Brennan Carter Castillo Chen Costa
Dalton Dubois Eriksen Fischer Fontaine Garcia Greene Haas Hansen Hughes Ibrahim Ivanova Jensen Kaur
Keller Kowalski Larsen Laurent Lindqvist Lopez Mahler Marsh Meyer Moreau Morgan Murphy Nakamura Novak
Nowak O'Brien O'Connell Okafor Olsen Park Pereira Petrov Quinn Ramos Reed Rossi Santos Schmidt Silva
Sorensen Tanaka Torres Varga Vogel Wagner Walsh Weber Whitaker Yilmaz Young Zimmermann""".split()

GENRES = ["Rock", "Jazz", "Blues", "Folk", "Classical", "Electronic", "Hip Hop", "Soul", "Country",
          "Reggae", "Latin", "Pop", "Metal", "Punk", "Ambient", "World", "Soundtrack", "Gospel", "Funk",
          "Spoken Word"]

MEDIA_TYPES = ["MPEG audio file", "AAC audio file", "FLAC lossless audio file", "Ogg Vorbis audio file",
               "MPEG-4 video file"]

PLAYLISTS = ["Everything", "Morning Commute", "Late Night Jazz", "Road Trip", "Focus", "Workout",
             "Rainy Day", "Party Mix", "Acoustic Evenings", "Deep Cuts", "New Arrivals", "Top 100",
             "Classical Essentials", "Chill Out", "Dinner Party", "Sunday Morning", "Throwbacks",
             "Instrumentals"]

# (city, state or None, country, postal code pattern, phone prefix)
PLACES = [
    ("Toronto", "ON", "Canada", "M5V 2H1", "+1 (416) 555-"),
    ("Vancouver", "BC", "Canada", "V6B 1A1", "+1 (604) 555-"),
    ("Montréal", "QC", "Canada", "H2X 1Y4", "+1 (514) 555-"),
    ("Seattle", "WA", "USA", "98101", "+1 (206) 555-"),
    ("Austin", "TX", "USA", "78701", "+1 (512) 555-"),
    ("Chicago", "IL", "USA", "60601", "+1 (312) 555-"),
    ("Boston", "MA", "USA", "02108", "+1 (617) 555-"),
    ("Denver", "CO", "USA", "80202", "+1 (303) 555-"),
    ("Portland", "OR", "USA", "97204", "+1 (503) 555-"),
    ("São Paulo", "SP", "Brazil", "01310-000", "+55 (11) 5555-"),
    ("Rio de Janeiro", "RJ", "Brazil", "20040-002", "+55 (21) 5555-"),
    ("Buenos Aires", None, "Argentina", "C1043AAZ", "+54 (11) 5555-"),
    ("Santiago", None, "Chile", "8320000", "+56 (2) 5555-"),
    ("Ciudad de México", "CDMX", "Mexico", "06000", "+52 (55) 5555-"),
    ("Lisboa", None, "Portugal", "1100-148", "+351 21 555 "),
    ("Madrid", None, "Spain", "28013", "+34 91 555 "),
    ("Lyon", None, "France", "69002", "+33 4 55 55 "),
    ("Paris", None, "France", "75004", "+33 1 55 55 "),
    ("Hamburg", None, "Germany", "20095", "+49 40 5555"),
    ("München", None, "Germany", "80331", "+49 89 5555"),
    ("Wien", None, "Austria", "1010", "+43 1 5555"),
    ("Praha", None, "Czech Republic", "110 00", "+420 2 5555 "),
    ("Kraków", None, "Poland", "31-008", "+48 12 555 "),
    ("København", None, "Denmark", "1050", "+45 55 55 "),
    ("Stockholm", None, "Sweden", "111 52", "+46 8 555 "),
    ("Oslo", None, "Norway", "0150", "+47 55 55 "),
    ("Helsinki", None, "Finland", "00100", "+358 9 555 "),
    ("Dublin", "Dublin", "Ireland", None, "+353 1 555 "),
    ("Edinburgh", None, "United Kingdom", "EH1 1YZ", "+44 131 555 "),
    ("Manchester", None, "United Kingdom", "M1 1AE", "+44 161 555 "),
    ("Amsterdam", "VV", "Netherlands", "1012 JS", "+31 20 555 "),
    ("Bruxelles", None, "Belgium", "1000", "+32 2 555 "),
    ("Milano", "MI", "Italy", "20121", "+39 02 555 "),
    ("Budapest", None, "Hungary", "1052", "+36 1 555 "),
    ("Bengaluru", "Karnataka", "India", "560001", "+91 80 5555 "),
    ("Sydney", "NSW", "Australia", "2000", "+61 (02) 5555 "),
    ("Melbourne", "VIC", "Australia", "3000", "+61 (03) 5555 "),
    ("Auckland", None, "New Zealand", "1010", "+64 9 555 "),
]

STREETS = """Maple Oak Cedar Harbour Market Mill Station Church Park Queen King River Bridge Garden
Lake Hill Meadow Orchard""".split()
STREET_KINDS = ["Street", "Avenue", "Road", "Lane", "Boulevard", "Way"]
DOMAINS = ["example.com", "example.net", "example.org"]
COMPANIES = ["Northwind Audio", "Blue Harbor Records", "Lantern Media", "Copperfield Sound", "Tidewater Labs",
             "Silverline Studios", "Orchard Systems", "Keystone Broadcasting"]


def sql_text(value):
    if value is None:
        return "NULL"
    if isinstance(value, bool):
        return "1" if value else "0"
    if isinstance(value, int):
        return str(value)
    if isinstance(value, float):
        return "%.2f" % value
    text = str(value)
    assert ";" not in text, text
    return "'" + text.replace("'", "''") + "'"


def insert(out, table, columns, values):
    out.append("INSERT INTO [%s] (%s) VALUES (%s);\n" % (
        table, ", ".join("[%s]" % c for c in columns), ", ".join(sql_text(v) for v in values)))


def unique(rng, make, seen):
    while True:
        value = make()
        if value not in seen:
            seen.add(value)
            return value


def street_address(rng):
    return "%d %s %s" % (rng.randint(1, 980), rng.choice(STREETS), rng.choice(STREET_KINDS))


def phone(rng, prefix):
    return prefix + "%04d" % rng.randint(100, 199)


def main():
    rng = random.Random(SEED)
    here = os.path.dirname(os.path.abspath(__file__))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "resources", "ChinookSample.sql")
    out = [SCHEMA]

    for i, name in enumerate(GENRES, 1):
        insert(out, "Genre", ["GenreId", "Name"], [i, name])
    for i, name in enumerate(MEDIA_TYPES, 1):
        insert(out, "MediaType", ["MediaTypeId", "Name"], [i, name])

    artist_names = set()
    artist_makers = [
        lambda: "The %s %s" % (rng.choice(ADJECTIVES), rng.choice(PLURALS)),
        lambda: "%s %s" % (rng.choice(FIRST_NAMES), rng.choice(LAST_NAMES)),
        lambda: "%s %s Quartet" % (rng.choice(FIRST_NAMES), rng.choice(LAST_NAMES)),
        lambda: "%s & the %s" % (rng.choice(FIRST_NAMES), rng.choice(PLURALS)),
        lambda: "%s %s" % (rng.choice(ADJECTIVES), rng.choice(NOUNS)),
        lambda: "%s Orchestra" % rng.choice(["City", "Chamber", "Festival", "Radio", "Harbour", "Philharmonia"])
        + " of " + rng.choice(PLACES)[0],
    ]
    artists = []
    for i in range(1, 201):
        name = unique(rng, lambda: rng.choice(artist_makers)(), artist_names)
        artists.append(name)
        insert(out, "Artist", ["ArtistId", "Name"], [i, name])

    title_makers = [
        lambda: "%s %s" % (rng.choice(ADJECTIVES), rng.choice(NOUNS)),
        lambda: "Songs from the %s" % rng.choice(NOUNS),
        lambda: "%s of %s" % (rng.choice(NOUNS), rng.choice(PLURALS)),
        lambda: "Live at the %s %s" % (rng.choice(ADJECTIVES), rng.choice(["Hall", "Ballroom", "Theatre", "Club"])),
        lambda: "%s %s" % (rng.choice(["Two", "Seven", "Twelve", "Forty", "Hundred"]), rng.choice(PLURALS)),
        lambda: "%s Sessions" % rng.choice(ADJECTIVES),
    ]
    album_titles = set()
    albums = []  # (id, artist id, genre id)
    for i in range(1, 301):
        artist = i if i <= 200 else rng.randint(1, 200)
        title = unique(rng, lambda: rng.choice(title_makers)(), album_titles)
        genre = rng.randint(1, len(GENRES))
        albums.append((i, artist, genre))
        insert(out, "Album", ["AlbumId", "Title", "ArtistId"], [i, title, artist])

    employees = [
        (1, "Whitaker", "Helena", "General Manager", None, "1969-04-12", "2016-08-15"),
        (2, "Okafor", "Daniel", "Sales Manager", 1, "1975-11-02", "2016-09-01"),
        (3, "Lindqvist", "Maja", "Sales Support Agent", 2, "1988-02-23", "2017-03-20"),
        (4, "Ramos", "Tomas", "Sales Support Agent", 2, "1991-07-09", "2017-06-05"),
        (5, "Kaur", "Priya", "Sales Support Agent", 2, "1985-12-30", "2018-01-15"),
        (6, "Brennan", "Conor", "IT Manager", 1, "1979-05-17", "2016-10-10"),
        (7, "Nakamura", "Aiko", "IT Staff", 6, "1990-09-04", "2019-02-11"),
        (8, "Fontaine", "Luc", "IT Staff", 6, "1993-01-28", "2020-04-27"),
    ]
    for emp_id, last, first, title, reports, birth, hire in employees:
        address = street_address(rng)
        insert(out, "Employee",
               ["EmployeeId", "LastName", "FirstName", "Title", "ReportsTo", "BirthDate", "HireDate", "Address",
                "City", "State", "Country", "PostalCode", "Phone", "Fax", "Email"],
               [emp_id, last, first, title, reports, birth + " 00:00:00", hire + " 00:00:00", address, "Halifax",
                "NS", "Canada", "B3J 1S%d" % emp_id, phone(rng, "+1 (902) 555-"), phone(rng, "+1 (902) 555-"),
                "%s.%s@chinook.example" % (first.lower(), last.lower().replace("'", ""))])

    customers = []  # (id, address, city, state, country, postal)
    for i in range(1, 60):
        first, last = rng.choice(FIRST_NAMES), rng.choice(LAST_NAMES)
        city, state, country, postal, prefix = PLACES[(i - 1) % len(PLACES)]
        address = street_address(rng)
        company = rng.choice(COMPANIES) if rng.random() < 0.25 else None
        fax = phone(rng, prefix) if company else None
        email = "%s.%s%d@%s" % (first.lower(), last.lower().replace("'", ""), i, rng.choice(DOMAINS))
        support = rng.randint(3, 5)
        customers.append((i, address, city, state, country, postal))
        insert(out, "Customer",
               ["CustomerId", "FirstName", "LastName", "Company", "Address", "City", "State", "Country", "PostalCode",
                "Phone", "Fax", "Email", "SupportRepId"],
               [i, first, last, company, address, city, state, country, postal, phone(rng, prefix), fax, email,
                support])

    track_names = set()
    name_makers = [
        lambda: "%s the %s" % (rng.choice(VERBS), rng.choice(NOUNS)),
        lambda: "%s %s" % (rng.choice(ADJECTIVES), rng.choice(NOUNS)),
        lambda: "%s (%s Mix)" % (rng.choice(NOUNS), rng.choice(ADJECTIVES)),
        lambda: "Don't %s" % rng.choice(VERBS),
        lambda: "%s in the %s" % (rng.choice(PLURALS), rng.choice(NOUNS)),
        lambda: "Back to the %s" % rng.choice(NOUNS),
    ]
    tracks = []  # (id, unit price)
    track_id = 0
    for album_id, artist_id, genre in albums:
        media = rng.choices([1, 2, 3, 4, 5], weights=[70, 15, 8, 5, 2])[0]
        composer = None
        if rng.random() < 0.7:
            composer = ", ".join("%s %s" % (rng.choice(FIRST_NAMES), rng.choice(LAST_NAMES))
                                 for _ in range(rng.randint(1, 3)))
        for _ in range(rng.randint(8, 14)):
            track_id += 1
            name = unique(rng, lambda: rng.choice(name_makers)(), track_names)
            if media == 5:
                millis = rng.randint(1200000, 3000000)
                size = millis * rng.randint(150, 220)
                price = 1.99
            else:
                millis = rng.randint(95000, 460000)
                size = millis * {1: 32, 2: 32, 3: 110, 4: 20}[media] + rng.randint(0, 99999)
                price = 0.99
            tracks.append((track_id, price))
            insert(out, "Track",
                   ["TrackId", "Name", "AlbumId", "MediaTypeId", "GenreId", "Composer", "Milliseconds", "Bytes",
                    "UnitPrice"],
                   [track_id, name, album_id, media, genre, composer, millis, size, price])

    invoice_id = 0
    line_id = 0
    day = datetime.date(2021, 1, 2)
    while invoice_id < 412:
        invoice_id += 1
        customer = customers[(invoice_id * 7) % len(customers)]
        count = rng.choice([1, 2, 2, 4, 4, 6, 9, 14])
        start = rng.randint(0, len(tracks) - count * 3)
        lines = [tracks[start + k * 3] for k in range(count)]
        total = sum(price for _, price in lines)
        insert(out, "Invoice",
               ["InvoiceId", "CustomerId", "InvoiceDate", "BillingAddress", "BillingCity", "BillingState",
                "BillingCountry", "BillingPostalCode", "Total"],
               [invoice_id, customer[0], day.isoformat() + " 00:00:00", customer[1], customer[2], customer[3],
                customer[4], customer[5], round(total, 2)])
        for track, price in lines:
            line_id += 1
            insert(out, "InvoiceLine", ["InvoiceLineId", "InvoiceId", "TrackId", "UnitPrice", "Quantity"],
                   [line_id, invoice_id, track, price, 1])
        day += datetime.timedelta(days=rng.choice([3, 4, 5, 5, 6]))

    for i, name in enumerate(PLAYLISTS, 1):
        insert(out, "Playlist", ["PlaylistId", "Name"], [i, name])
    for i in range(1, len(PLAYLISTS) + 1):
        if i == 1:
            chosen = [t for t, _ in tracks]
        else:
            chosen = sorted(rng.sample([t for t, _ in tracks], rng.randint(12, 250)))
        for track in chosen:
            insert(out, "PlaylistTrack", ["PlaylistId", "TrackId"], [i, track])

    with open(target, "w", encoding="utf-8", newline="\n") as f:
        f.write("".join(out))


if __name__ == "__main__":
    main()
