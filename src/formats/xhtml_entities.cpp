// The named characters of XHTML 1.0 (the HTML 4 set: Latin-1, symbols,
// special characters) as a DTD of entity declarations, which the XML
// reader gives every document in place of any DTD it names.
#include "formats/xhtml_entities.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace formats {

// The declarations stand in one run of text, each as a name, a blank and a quoted decimal
// reference. ReadEntities relies on exactly that shape: the name ends at the first blank after it,
// and the code lies between "&#" and ";". The view points at a string literal, so it stays valid
// for the whole run of the program, and the table's keys depend on this.
std::string_view XhtmlEntityDtd() {
  // Adjacent literals are joined with nothing between them, so a literal that breaks off after a
  // name must keep its closing blank. Without it the name would run on into the quoted value.
  // Names differ by case (Alpha and alpha, Dagger and dagger), so case must be kept when editing.
  // The five entities that XML itself predefines, such as amp and lt, are not listed, and a lookup
  // of them gives "".
  static constexpr std::string_view kDtd =
      "<!ENTITY AElig \"&#198;\"><!ENTITY Aacute \"&#193;\"><!ENTITY Acirc \"&#194;\"><!ENTITY Agrave "
      "\"&#192;\">"
      "<!ENTITY Alpha \"&#913;\"><!ENTITY Aring \"&#197;\"><!ENTITY Atilde \"&#195;\"><!ENTITY Auml "
      "\"&#196;\">"
      "<!ENTITY Beta \"&#914;\"><!ENTITY Ccedil \"&#199;\"><!ENTITY Chi \"&#935;\"><!ENTITY Dagger "
      "\"&#8225;\">"
      "<!ENTITY Delta \"&#916;\"><!ENTITY ETH \"&#208;\"><!ENTITY Eacute \"&#201;\"><!ENTITY Ecirc "
      "\"&#202;\">"
      "<!ENTITY Egrave \"&#200;\"><!ENTITY Epsilon \"&#917;\"><!ENTITY Eta \"&#919;\"><!ENTITY Euml "
      "\"&#203;\">"
      "<!ENTITY Gamma \"&#915;\"><!ENTITY Iacute \"&#205;\"><!ENTITY Icirc \"&#206;\"><!ENTITY Igrave "
      "\"&#204;\">"
      "<!ENTITY Iota \"&#921;\"><!ENTITY Iuml \"&#207;\"><!ENTITY Kappa \"&#922;\"><!ENTITY Lambda "
      "\"&#923;\">"
      "<!ENTITY Mu \"&#924;\"><!ENTITY Ntilde \"&#209;\"><!ENTITY Nu \"&#925;\"><!ENTITY OElig \"&#338;\">"
      "<!ENTITY Oacute \"&#211;\"><!ENTITY Ocirc \"&#212;\"><!ENTITY Ograve \"&#210;\"><!ENTITY Omega "
      "\"&#937;\">"
      "<!ENTITY Omicron \"&#927;\"><!ENTITY Oslash \"&#216;\"><!ENTITY Otilde \"&#213;\"><!ENTITY Ouml "
      "\"&#214;\">"
      "<!ENTITY Phi \"&#934;\"><!ENTITY Pi \"&#928;\"><!ENTITY Prime \"&#8243;\"><!ENTITY Psi \"&#936;\">"
      "<!ENTITY Rho \"&#929;\"><!ENTITY Scaron \"&#352;\"><!ENTITY Sigma \"&#931;\"><!ENTITY THORN "
      "\"&#222;\">"
      "<!ENTITY Tau \"&#932;\"><!ENTITY Theta \"&#920;\"><!ENTITY Uacute \"&#218;\"><!ENTITY Ucirc "
      "\"&#219;\">"
      "<!ENTITY Ugrave \"&#217;\"><!ENTITY Upsilon \"&#933;\"><!ENTITY Uuml \"&#220;\"><!ENTITY Xi "
      "\"&#926;\">"
      "<!ENTITY Yacute \"&#221;\"><!ENTITY Yuml \"&#376;\"><!ENTITY Zeta \"&#918;\"><!ENTITY aacute "
      "\"&#225;\">"
      "<!ENTITY acirc \"&#226;\"><!ENTITY acute \"&#180;\"><!ENTITY aelig \"&#230;\"><!ENTITY agrave "
      "\"&#224;\">"
      "<!ENTITY alefsym \"&#8501;\"><!ENTITY alpha \"&#945;\"><!ENTITY and \"&#8743;\"><!ENTITY ang "
      "\"&#8736;\">"
      "<!ENTITY aring \"&#229;\"><!ENTITY asymp \"&#8776;\"><!ENTITY atilde \"&#227;\"><!ENTITY auml "
      "\"&#228;\">"
      "<!ENTITY bdquo \"&#8222;\"><!ENTITY beta \"&#946;\"><!ENTITY brvbar \"&#166;\"><!ENTITY bull "
      "\"&#8226;\">"
      "<!ENTITY cap \"&#8745;\"><!ENTITY ccedil \"&#231;\"><!ENTITY cedil \"&#184;\"><!ENTITY cent "
      "\"&#162;\">"
      "<!ENTITY chi \"&#967;\"><!ENTITY circ \"&#710;\"><!ENTITY clubs \"&#9827;\"><!ENTITY cong \"&#8773;\">"
      "<!ENTITY copy \"&#169;\"><!ENTITY crarr \"&#8629;\"><!ENTITY cup \"&#8746;\"><!ENTITY curren "
      "\"&#164;\">"
      "<!ENTITY dArr \"&#8659;\"><!ENTITY dagger \"&#8224;\"><!ENTITY darr \"&#8595;\"><!ENTITY deg "
      "\"&#176;\">"
      "<!ENTITY delta \"&#948;\"><!ENTITY diams \"&#9830;\"><!ENTITY divide \"&#247;\"><!ENTITY eacute "
      "\"&#233;\">"
      "<!ENTITY ecirc \"&#234;\"><!ENTITY egrave \"&#232;\"><!ENTITY empty \"&#8709;\"><!ENTITY emsp "
      "\"&#8195;\">"
      "<!ENTITY ensp \"&#8194;\"><!ENTITY epsilon \"&#949;\"><!ENTITY equiv \"&#8801;\"><!ENTITY eta "
      "\"&#951;\">"
      "<!ENTITY eth \"&#240;\"><!ENTITY euml \"&#235;\"><!ENTITY euro \"&#8364;\"><!ENTITY exist \"&#8707;\">"
      "<!ENTITY fnof \"&#402;\"><!ENTITY forall \"&#8704;\"><!ENTITY frac12 \"&#189;\"><!ENTITY frac14 "
      "\"&#188;\">"
      "<!ENTITY frac34 \"&#190;\"><!ENTITY frasl \"&#8260;\"><!ENTITY gamma \"&#947;\"><!ENTITY ge "
      "\"&#8805;\">"
      "<!ENTITY hArr \"&#8660;\"><!ENTITY harr \"&#8596;\"><!ENTITY hearts \"&#9829;\"><!ENTITY hellip "
      "\"&#8230;\">"
      "<!ENTITY iacute \"&#237;\"><!ENTITY icirc \"&#238;\"><!ENTITY iexcl \"&#161;\"><!ENTITY igrave "
      "\"&#236;\">"
      "<!ENTITY image \"&#8465;\"><!ENTITY infin \"&#8734;\"><!ENTITY int \"&#8747;\"><!ENTITY iota "
      "\"&#953;\">"
      "<!ENTITY iquest \"&#191;\"><!ENTITY isin \"&#8712;\"><!ENTITY iuml \"&#239;\"><!ENTITY kappa "
      "\"&#954;\">"
      "<!ENTITY lArr \"&#8656;\"><!ENTITY lambda \"&#955;\"><!ENTITY lang \"&#9001;\"><!ENTITY laquo "
      "\"&#171;\">"
      "<!ENTITY larr \"&#8592;\"><!ENTITY lceil \"&#8968;\"><!ENTITY ldquo \"&#8220;\"><!ENTITY le "
      "\"&#8804;\">"
      "<!ENTITY lfloor \"&#8970;\"><!ENTITY lowast \"&#8727;\"><!ENTITY loz \"&#9674;\"><!ENTITY lrm "
      "\"&#8206;\">"
      "<!ENTITY lsaquo \"&#8249;\"><!ENTITY lsquo \"&#8216;\"><!ENTITY macr \"&#175;\"><!ENTITY mdash "
      "\"&#8212;\">"
      "<!ENTITY micro \"&#181;\"><!ENTITY middot \"&#183;\"><!ENTITY minus \"&#8722;\"><!ENTITY mu "
      "\"&#956;\">"
      "<!ENTITY nabla \"&#8711;\"><!ENTITY nbsp \"&#160;\"><!ENTITY ndash \"&#8211;\"><!ENTITY ne "
      "\"&#8800;\">"
      "<!ENTITY ni \"&#8715;\"><!ENTITY not \"&#172;\"><!ENTITY notin \"&#8713;\"><!ENTITY nsub \"&#8836;\">"
      "<!ENTITY ntilde \"&#241;\"><!ENTITY nu \"&#957;\"><!ENTITY oacute \"&#243;\"><!ENTITY ocirc "
      "\"&#244;\">"
      "<!ENTITY oelig \"&#339;\"><!ENTITY ograve \"&#242;\"><!ENTITY oline \"&#8254;\"><!ENTITY omega "
      "\"&#969;\">"
      "<!ENTITY omicron \"&#959;\"><!ENTITY oplus \"&#8853;\"><!ENTITY or \"&#8744;\"><!ENTITY ordf "
      "\"&#170;\">"
      "<!ENTITY ordm \"&#186;\"><!ENTITY oslash \"&#248;\"><!ENTITY otilde \"&#245;\"><!ENTITY otimes "
      "\"&#8855;\">"
      "<!ENTITY ouml \"&#246;\"><!ENTITY para \"&#182;\"><!ENTITY part \"&#8706;\"><!ENTITY permil "
      "\"&#8240;\">"
      "<!ENTITY perp \"&#8869;\"><!ENTITY phi \"&#966;\"><!ENTITY pi \"&#960;\"><!ENTITY piv \"&#982;\">"
      "<!ENTITY plusmn \"&#177;\"><!ENTITY pound \"&#163;\"><!ENTITY prime \"&#8242;\"><!ENTITY prod "
      "\"&#8719;\">"
      "<!ENTITY prop \"&#8733;\"><!ENTITY psi \"&#968;\"><!ENTITY rArr \"&#8658;\"><!ENTITY radic "
      "\"&#8730;\">"
      "<!ENTITY rang \"&#9002;\"><!ENTITY raquo \"&#187;\"><!ENTITY rarr \"&#8594;\"><!ENTITY rceil "
      "\"&#8969;\">"
      "<!ENTITY rdquo \"&#8221;\"><!ENTITY real \"&#8476;\"><!ENTITY reg \"&#174;\"><!ENTITY rfloor "
      "\"&#8971;\">"
      "<!ENTITY rho \"&#961;\"><!ENTITY rlm \"&#8207;\"><!ENTITY rsaquo \"&#8250;\"><!ENTITY rsquo "
      "\"&#8217;\">"
      "<!ENTITY sbquo \"&#8218;\"><!ENTITY scaron \"&#353;\"><!ENTITY sdot \"&#8901;\"><!ENTITY sect "
      "\"&#167;\">"
      "<!ENTITY shy \"&#173;\"><!ENTITY sigma \"&#963;\"><!ENTITY sigmaf \"&#962;\"><!ENTITY sim \"&#8764;\">"
      "<!ENTITY spades \"&#9824;\"><!ENTITY sub \"&#8834;\"><!ENTITY sube \"&#8838;\"><!ENTITY sum "
      "\"&#8721;\">"
      "<!ENTITY sup \"&#8835;\"><!ENTITY sup1 \"&#185;\"><!ENTITY sup2 \"&#178;\"><!ENTITY sup3 \"&#179;\">"
      "<!ENTITY supe \"&#8839;\"><!ENTITY szlig \"&#223;\"><!ENTITY tau \"&#964;\"><!ENTITY there4 "
      "\"&#8756;\">"
      "<!ENTITY theta \"&#952;\"><!ENTITY thetasym \"&#977;\"><!ENTITY thinsp \"&#8201;\">"
      "<!ENTITY thorn \"&#254;\"><!ENTITY tilde \"&#732;\"><!ENTITY times \"&#215;\"><!ENTITY trade "
      "\"&#8482;\">"
      "<!ENTITY uArr \"&#8657;\"><!ENTITY uacute \"&#250;\"><!ENTITY uarr \"&#8593;\"><!ENTITY ucirc "
      "\"&#251;\">"
      "<!ENTITY ugrave \"&#249;\"><!ENTITY uml \"&#168;\"><!ENTITY upsih \"&#978;\"><!ENTITY upsilon "
      "\"&#965;\">"
      "<!ENTITY uuml \"&#252;\"><!ENTITY weierp \"&#8472;\"><!ENTITY xi \"&#958;\"><!ENTITY yacute "
      "\"&#253;\">"
      "<!ENTITY yen \"&#165;\"><!ENTITY yuml \"&#255;\"><!ENTITY zeta \"&#950;\"><!ENTITY zwj \"&#8205;\">"
      "<!ENTITY zwnj \"&#8204;\">";
  return kDtd;
}

namespace {

// Appends one code point as one, two or three bytes. There is no four-byte form, so codes must
// stay below 0x10000; the largest in the table is 9830 (diams).
void PutUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // The top five bits go to the lead byte and the low six to the next. For nbsp, 160 is 0xA0:
    // 0xC0 | 2 gives C2, and 0x80 | 0x20 gives A0.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    // Four, six and six bits. For mdash, 8212 is 0x2014: the lead byte is 0xE0 | 2 = E2, the
    // middle six bits are 0 and give 80, and the low six are 0x14 and give 94.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The table read once from the DTD text: <!ENTITY name "&#code;">.
std::unordered_map<std::string_view, std::string> ReadEntities() {
  // The keys are views into the DTD literal and cost no copies; the values are strings of their
  // own, as the UTF-8 bytes are not found in the DTD text.
  std::unordered_map<std::string_view, std::string> entities;
  const std::string_view dtd = XhtmlEntityDtd();
  constexpr std::string_view kOpen = "<!ENTITY ";
  // Each search starts where the last declaration's code ended, so the scan goes through the text
  // once and stops when no further opening is found.
  for (std::size_t at = dtd.find(kOpen); at != std::string_view::npos; at = dtd.find(kOpen, at)) {
    at += kOpen.size();
    // Traced on the first declaration, AElig with code 198: the opening is 9 characters, so the
    // name starts at 9 and the blank is at 14. "&#" is found at 16, its digits are at 18 to 20,
    // and ";" is at 21.
    const std::size_t space = dtd.find(' ', at);
    const std::size_t code = dtd.find("&#", space);
    const std::size_t end = dtd.find(';', code);
    // The three finds may run before this check, because a find that starts from npos gives npos
    // again. A declaration cut short therefore ends the reading and leaves the entities read
    // before it in the table.
    if (space == std::string_view::npos || code == std::string_view::npos || end == std::string_view::npos)
      break;
    std::uint32_t c = 0;
    // Skips the two characters of "&#" and reads decimal digits: 1, 19, 198. Nothing here checks
    // for other characters, so a hexadecimal reference (&#xC6;) must not be put in the table.
    for (std::size_t i = code + 2; i < end; ++i) c = c * 10 + static_cast<std::uint32_t>(dtd[i] - '0');
    // The key is made by the indexing and its empty string is filled in place. A name declared
    // twice would get both characters one after the other, so names must be unique.
    PutUtf8(entities[dtd.substr(at, space - at)], c);
    // Going on from the ";" is enough, since the next opening can only come after it.
    at = end;
  }
  return entities;
}

}  // namespace

// Looks the name up as given, without the "&" and ";" and with case significant. The XML reader
// calls it for entities that a document uses without declaring.
std::string_view XhtmlEntityText(std::string_view name) {
  // Built on the first call and kept until the program ends. The language makes this
  // initialization happen once even when threads race for it, and the const map can then be read
  // without a lock.
  static const std::unordered_map<std::string_view, std::string> kEntities = ReadEntities();
  const auto found = kEntities.find(name);
  // An empty result can only mean an unknown name, because PutUtf8 gives each entity at least one
  // byte. The view points into the table's own string, which is not changed after it is built, so
  // callers may keep it without copying.
  return found == kEntities.end() ? std::string_view() : std::string_view(found->second);
}

}  // namespace formats
