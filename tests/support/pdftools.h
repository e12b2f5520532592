// What a printed PDF holds, read with poppler's tools: its page count, the text of its pages
// and pictures of them.
#pragma once

#include <string>

// The page count pdfinfo reports; -1 when the file cannot be read.
int PdfPageCount(const std::string& pdf);
// The text of pages first .. last (0: to the end), in the layout of the page.
std::string PdfText(const std::string& pdf, int first = 1, int last = 0);
// Page `page` as a PNG at that resolution; true when written.
bool PdfPageToPng(const std::string& pdf, int page, const std::string& png, int dpi = 72);
