// EPUB 2 and 3 made into text: META-INF/container.xml names the package
// document, whose spine gives the content documents in reading order; each
// is made into text as XHTML. Author and title come from the package's
// metadata; headings from the navigation document (EPUB 3) or the NCX
// (EPUB 2), else from the documents' h1-h6. A book whose encryption covers
// content documents (DRM) is refused.
#pragma once

#include "formats/made_book.h"
#include "formats/zip_archive.h"

namespace formats {

TMadeBook MakeEpub(TZipArchive& zip);
TBookInfo EpubInfo(TZipArchive& zip);

}  // namespace formats
