#!/usr/bin/env python3
"""Makes the sample library's FB2 and EPUB books from one text of our own.

Usage: make_books.py SOURCE OUTDIR   (writes OUTDIR/REKA.FB2 and OUTDIR/REKA.EPUB)

The source's light markup is described at its top. The output is the same
on every run and every machine (fixed dates, entries stored, not deflated),
so a test can compare it with the committed books.
"""
import re
import sys
import zipfile
from xml.sax.saxutils import escape

NOTE_REF = re.compile(r"\[\^(\d+)\]")


def parse(path):
    """The source as metadata, chapters of blocks, and notes."""
    meta, chapters, notes = {}, [], {}
    lines = open(path, encoding="utf-8").read().split("\n")
    block = None

    def close():
        nonlocal block
        if block is not None and chapters:
            chapters[-1]["blocks"].append(block)
        block = None

    for raw in lines:
        line = raw.rstrip()
        if line.startswith("%"):
            match = re.match(r"%\s*(\w+):\s*(.*)", line)
            if match:
                meta[match.group(1)] = match.group(2)
            continue
        if line.startswith("= "):
            close()
            chapters.append({"title": line[2:], "blocks": []})
        elif line.startswith("^"):
            close()
            number, text = line[1:].split(":", 1)
            notes[number] = text.strip()
        elif line == "":
            close()
        elif line == "* * *":
            close()
            chapters[-1]["blocks"].append(("subtitle", [line]))
        else:
            kind = {">": "epigraph", "|": "poem", "!": "table"}.get(line[0], "p")
            if block is None or block[0] != kind:
                close()
                block = (kind, [])
            block[1].append(line if kind == "p" else line[1:].strip())
    close()
    return meta, chapters, notes


def fb2_inline(text):
    return NOTE_REF.sub(lambda m: '<a l:href="#n%s" type="note">%s</a>' % (m.group(1), m.group(1)),
                        escape(text))


def xhtml_inline(text):
    return NOTE_REF.sub(
        lambda m: '<a epub:type="noteref" href="notes.xhtml#n%s" id="r%s">%s</a>'
        % (m.group(1), m.group(1), m.group(1)),
        escape(text))


def author_parts(author):
    first, last = author.split(" ", 1)
    return first, last


def make_fb2(meta, chapters, notes):
    first, last = author_parts(meta["author"])
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<FictionBook xmlns="http://www.gribuser.ru/xml/fictionbook/2.0" '
           'xmlns:l="http://www.w3.org/1999/xlink">',
           "<description>", "<title-info>", "<genre>prose_contemporary</genre>",
           "<author><first-name>%s</first-name><last-name>%s</last-name></author>" % (first, last),
           "<book-title>%s</book-title>" % escape(meta["title"]),
           "<date>%s</date>" % meta["date"], "<lang>ru</lang>", "</title-info>",
           "<document-info><author><nickname>kalipson</nickname></author>"
           "<date>%s</date><id>%s</id><version>1.0</version></document-info>" % (meta["date"], meta["id"]),
           "</description>", "<body>",
           "<title><p>%s</p><p>%s</p></title>" % (escape(meta["author"]), escape(meta["title"]))]
    for chapter in chapters:
        out.append("<section>")
        out.append("<title><p>%s</p></title>" % escape(chapter["title"]))
        for kind, lines in chapter["blocks"]:
            if kind == "p":
                out.append("<p>%s</p>" % fb2_inline(" ".join(lines)))
            elif kind == "subtitle":
                out.append("<subtitle>%s</subtitle>" % escape(lines[0]))
            elif kind == "epigraph":
                text = [l for l in lines if not l.startswith("—")]
                author = [l[1:].strip() for l in lines if l.startswith("—")]
                out.append("<epigraph><p>%s</p>" % fb2_inline(" ".join(text)))
                out.extend("<text-author>%s</text-author>" % escape(a) for a in author)
                out.append("</epigraph>")
            elif kind == "poem":
                out.append("<poem><stanza>")
                for verse in lines:
                    out.append("</stanza><stanza>" if verse == "" else "<v>%s</v>" % fb2_inline(verse))
                out.append("</stanza></poem>")
            elif kind == "table":
                out.append("<table>")
                for i, row in enumerate(lines):
                    cell = "th" if i == 0 else "td"
                    out.append("<tr>%s</tr>" % "".join("<%s>%s</%s>" % (cell, escape(c.strip()), cell)
                                                         for c in row.split("|")))
                out.append("</table>")
        out.append("</section>")
    out.append("</body>")
    out.append('<body name="notes"><title><p>Примечания</p></title>')
    for number, text in notes.items():
        out.append('<section id="n%s"><title><p>%s</p></title><p>%s</p></section>'
                   % (number, number, escape(text)))
    out.append("</body>")
    out.append("</FictionBook>")
    return "\n".join(out) + "\n"


XHTML_HEAD = ('<?xml version="1.0" encoding="UTF-8"?>\n<!DOCTYPE html>\n'
              '<html xmlns="http://www.w3.org/1999/xhtml" xmlns:epub="http://www.idpf.org/2007/ops" '
              'xml:lang="ru" lang="ru">\n<head><title>%s</title>'
              '<link rel="stylesheet" type="text/css" href="style.css"/></head>\n<body>\n')


def make_chapter(title, blocks, number):
    out = [XHTML_HEAD % escape(title), '<section epub:type="chapter" id="c%d">' % number,
           "<h2>%s</h2>" % escape(title)]
    for kind, lines in blocks:
        if kind == "p":
            out.append("<p>%s</p>" % xhtml_inline(" ".join(lines)))
        elif kind == "subtitle":
            out.append('<p class="break">%s</p>' % escape(lines[0]))
        elif kind == "epigraph":
            text = [l for l in lines if not l.startswith("—")]
            author = [l[1:].strip() for l in lines if l.startswith("—")]
            out.append('<blockquote class="epigraph"><p>%s</p>' % xhtml_inline(" ".join(text)))
            out.extend('<p class="author">%s</p>' % escape(a) for a in author)
            out.append("</blockquote>")
        elif kind == "poem":
            stanzas, current = [], []
            for verse in lines + [""]:
                if verse == "":
                    stanzas.append(current)
                    current = []
                else:
                    current.append(xhtml_inline(verse))
            out.append('<blockquote class="poem">')
            out.extend('<p class="stanza">%s</p>' % "<br/>".join(s) for s in stanzas if s)
            out.append("</blockquote>")
        elif kind == "table":
            out.append("<table>")
            for i, row in enumerate(lines):
                cell = "th" if i == 0 else "td"
                out.append("<tr>%s</tr>" % "".join("<%s>%s</%s>" % (cell, escape(c.strip()), cell)
                                                     for c in row.split("|")))
            out.append("</table>")
    out.append("</section>\n</body>\n</html>\n")
    return "\n".join(out)


def make_epub(meta, chapters, notes, path):
    title, author = escape(meta["title"]), escape(meta["author"])
    files = []
    files.append(("OEBPS/title.xhtml", XHTML_HEAD % title +
                  '<section epub:type="titlepage"><h1>%s</h1><p class="author">%s</p></section>\n'
                  "</body>\n</html>\n" % (title, author)))
    for i, chapter in enumerate(chapters, 1):
        files.append(("OEBPS/chapter%d.xhtml" % i, make_chapter(chapter["title"], chapter["blocks"], i)))
    note_items = "\n".join('<aside epub:type="endnote" id="n%s"><p>%s. %s</p></aside>' % (n, n, escape(t))
                           for n, t in notes.items())
    files.append(("OEBPS/notes.xhtml", XHTML_HEAD % "Примечания" +
                  '<section epub:type="endnotes"><h2>Примечания</h2>\n%s\n</section>\n</body>\n</html>\n'
                  % note_items))
    nav_points = "\n".join('<li><a href="chapter%d.xhtml">%s</a></li>' % (i, escape(c["title"]))
                           for i, c in enumerate(chapters, 1))
    files.append(("OEBPS/nav.xhtml", XHTML_HEAD % "Содержание" +
                  '<nav epub:type="toc" id="toc"><h1>Содержание</h1><ol>\n'
                  '<li><a href="title.xhtml">%s</a></li>\n%s\n'
                  '<li><a href="notes.xhtml">Примечания</a></li>\n</ol></nav>\n</body>\n</html>\n'
                  % (title, nav_points)))
    ncx_points = "\n".join(
        '<navPoint id="p%d" playOrder="%d"><navLabel><text>%s</text></navLabel>'
        '<content src="chapter%d.xhtml"/></navPoint>' % (i, i, escape(c["title"]), i)
        for i, c in enumerate(chapters, 1))
    files.append(("OEBPS/toc.ncx", '<?xml version="1.0" encoding="UTF-8"?>\n'
                  '<ncx xmlns="http://www.daisy.org/z3986/2005/ncx/" version="2005-1">\n'
                  '<head><meta name="dtb:uid" content="%s"/></head>\n'
                  "<docTitle><text>%s</text></docTitle>\n<navMap>\n%s\n</navMap>\n</ncx>\n"
                  % (meta["id"], title, ncx_points)))
    files.append(("OEBPS/style.css", "p { text-indent: 1.5em; margin: 0 }\n"
                  ".epigraph { margin-left: 40%; font-style: italic }\n.author { text-align: right }\n"
                  ".stanza { margin: 1em 0 1em 2em; text-indent: 0 }\n.break { text-align: center }\n"
                  "table { border-collapse: collapse } td, th { border: 1px solid; padding: 0.2em 0.5em }\n"))
    chapter_ids = ["title"] + ["chapter%d" % i for i in range(1, len(chapters) + 1)] + ["notes"]
    manifest = "\n".join('<item id="%s" href="%s.xhtml" media-type="application/xhtml+xml"/>' % (c, c)
                         for c in chapter_ids)
    spine = "\n".join('<itemref idref="%s"/>' % c for c in chapter_ids)
    files.append(("OEBPS/content.opf", '<?xml version="1.0" encoding="UTF-8"?>\n'
                  '<package xmlns="http://www.idpf.org/2007/opf" version="3.0" unique-identifier="uid" '
                  'xml:lang="ru">\n<metadata xmlns:dc="http://purl.org/dc/elements/1.1/">\n'
                  '<dc:identifier id="uid">%s</dc:identifier>\n<dc:title>%s</dc:title>\n'
                  "<dc:creator>%s</dc:creator>\n<dc:language>ru</dc:language>\n<dc:date>%s</dc:date>\n"
                  '<meta property="dcterms:modified">%s-01-01T00:00:00Z</meta>\n</metadata>\n<manifest>\n'
                  '<item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" properties="nav"/>\n'
                  '<item id="ncx" href="toc.ncx" media-type="application/x-dtbncx+xml"/>\n'
                  '<item id="css" href="style.css" media-type="text/css"/>\n%s\n</manifest>\n'
                  '<spine toc="ncx">\n%s\n</spine>\n</package>\n'
                  % (meta["id"], title, author, meta["date"], meta["date"], manifest, spine)))
    container = ('<?xml version="1.0" encoding="UTF-8"?>\n'
                 '<container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container">\n'
                 '<rootfiles><rootfile full-path="OEBPS/content.opf" '
                 'media-type="application/oebps-package+xml"/></rootfiles>\n</container>\n')
    with zipfile.ZipFile(path, "w") as archive:
        for name, data in [("mimetype", "application/epub+zip"), ("META-INF/container.xml", container)] + files:
            info = zipfile.ZipInfo(name, date_time=(2027, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_STORED
            info.create_system = 3
            info.external_attr = 0o644 << 16
            archive.writestr(info, data.encode("utf-8"))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    meta, chapters, notes = parse(sys.argv[1])
    with open(sys.argv[2] + "/REKA.FB2", "w", encoding="utf-8", newline="\n") as out:
        out.write(make_fb2(meta, chapters, notes))
    make_epub(meta, chapters, notes, sys.argv[2] + "/REKA.EPUB")


if __name__ == "__main__":
    main()
