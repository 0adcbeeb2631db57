// PrinterSetup: the page a print job would use, as the platform's default page setup gives it:
// the locale's paper (Letter where US units are used, else A4) in portrait with default margins.
// The code editor takes its default right margin from Width. Nothing here talks to a printer.
#pragma once

class PrinterSetup {
public:
  // The printable width and height in points (1/72 inch).
  int Width() const;
  int Height() const;
};
