// A picture as a one-page PDF of its size (a pixel a point), so groff's PDF
// output can place it in the manual (.PDFPIC takes PDF files only).
#pragma once

#include <string>

namespace make_art {

// Reads the image `picture` (any format the image library reads) and writes
// `pdf`; false with `error` set when it cannot.
bool WritePicturePdf(const std::string& picture, const std::string& pdf, std::string* error);

}  // namespace make_art
