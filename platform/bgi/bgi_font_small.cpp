// The Small stroked font: printable ASCII drawn as thin strokes on a small
// grid, scaled to any size. The grid's capitals are 5 units wide and 6 high,
// so that at the font's natural size (text size 4, or a user size of 1:1) a
// unit is a pixel: "Q" and "W" are 6 pixels wide with their gap and 6 high.
#include <algorithm>
#include <cstdlib>

#include "platform/bgi/bgi_state.h"

namespace bgi {

namespace {

// A glyph: its ink width in grid units and its strokes. Strokes are separated
// by spaces; each is a run of points, two digits each: x (0 = left), then
// y + 2, where y = 0 is the baseline row, 3 the top of small letters, 5 the top
// of capitals and -2 the lowest descender row. A one-point stroke is a dot.
struct StrokeGlyph {
  int width;
  const char* strokes;
};

constexpr StrokeGlyph kSmall[95] = {
    {3, ""},                                 // ' '
    {1, "0704 02"},                          // '!'
    {3, "0706 2726"},                        // '"'
    {5, "1216 3236 0545 0343"},              // '#'
    {5, "46371706153443321203 2722"},        // '$'
    {5, "0247 06071716 33324243"},           // '%'
    {5, "4216273603122244"},                 // '&'
    {1, "0706"},                             // '\''
    {2, "17060312"},                         // '('
    {2, "07161302"},                         // ')'
    {5, "2623 0643 0346"},                   // '*'
    {5, "2622 0444"},                        // '+'
    {2, "131201"},                           // ','
    {4, "0434"},                             // '-'
    {1, "02"},                               // '.'
    {5, "0247"},                             // '/'
    {4, "172736332212030617"},               // '0'
    {3, "061712 0222"},                      // '1'
    {5, "06173746450242"},                   // '2'
    {5, "074725354443321203"},               // '3'
    {5, "32370444"},                         // '4'
    {5, "470705354443321203"},               // '5'
    {5, "47170603123243443505"},             // '6'
    {5, "074712"},                           // '7'
    {5, "17374635150617 1504031232434435"},  // '8'
    {5, "44140506173746433212"},             // '9'
    {1, "02 05"},                            // ':'
    {2, "15 131201"},                        // ';'
    {4, "360432"},                           // '<'
    {4, "0535 0333"},                        // '='
    {4, "063402"},                           // '>'
    {5, "06173746452423 22"},                // '?'
    {5, "4212030617374644242545"},           // '@'
    {5, "020617374642 0444"},                // 'A'
    {5, "320207374635 0535444332"},          // 'B'
    {5, "4637170603123243"},                 // 'C'
    {5, "02073746433202"},                   // 'D'
    {5, "47070242 0535"},                    // 'E'
    {5, "470702 0535"},                      // 'F'
    {5, "46371706031232434424"},             // 'G'
    {5, "0207 4247 0545"},                   // 'H'
    {3, "0727 1712 0222"},                   // 'I'
    {5, "4743321203"},                       // 'J'
    {5, "0207 4703 1442"},                   // 'K'
    {5, "070242"},                           // 'L'
    {5, "0207244742"},                       // 'M'
    {5, "02074247"},                         // 'N'
    {5, "173746433212030617"},               // 'O'
    {5, "02073746453404"},                   // 'P'
    {5, "173746433212030617 2442"},          // 'Q'
    {5, "02073746453404 2442"},              // 'R'
    {5, "46371706153443321203"},             // 'S'
    {5, "0747 2722"},                        // 'T'
    {5, "070312324347"},                     // 'U'
    {5, "072247"},                           // 'V'
    {5, "0712253247"},                       // 'W'
    {5, "0742 0247"},                        // 'X'
    {5, "072447 2422"},                      // 'Y'
    {5, "07470242"},                         // 'Z'
    {2, "17070212"},                         // '['
    {5, "0742"},                             // '\\'
    {2, "07171202"},                         // ']'
    {5, "052745"},                           // '^'
    {5, "0141"},                             // '_'
    {2, "0716"},                             // '`'
    {5, "4542 4435150403123243"},            // 'a'
    {5, "0702 0415354443321203"},            // 'b'
    {5, "451504031242"},                     // 'c'
    {5, "4742 4435150403123243"},            // 'd'
    {5, "0444351504031242"},                 // 'e'
    {4, "37271612 0525"},                    // 'f'
    {5, "4541301001 4435150403123243"},      // 'g'
    {5, "0702 0415354442"},                  // 'h'
    {1, "0502 07"},                          // 'i'
    {3, "25211000 27"},                      // 'j'
    {5, "0702 4503 2442"},                   // 'k'
    {2, "070312"},                           // 'l'
    {5, "0205 04152422 24354442"},           // 'm'
    {5, "0502 0415354442"},                  // 'n'
    {5, "153544433212030415"},               // 'o'
    {5, "0500 0415354443321203"},            // 'p'
    {5, "4540 4435150403123243"},            // 'q'
    {4, "0502 041535"},                      // 'r'
    {5, "451504433202"},                     // 's'
    {4, "17132232 0535"},                    // 't'
    {5, "0503123243 4542"},                  // 'u'
    {5, "052245"},                           // 'v'
    {5, "0512243245"},                       // 'w'
    {5, "0542 0245"},                        // 'x'
    {5, "0503123243 45413000"},              // 'y'
    {5, "05450242"},                         // 'z'
    {3, "271615041322"},                     // '{'
    {1, "0702"},                             // '|'
    {3, "071615241302"},                     // '}'
    {5, "05163546"},                         // '~'
};

const StrokeGlyph& GlyphOf(char ch) {
  const unsigned char u = static_cast<unsigned char>(ch);
  // Codes without a stroked shape are drawn as '?' (BGI's stroked fonts hold
  // printable ASCII only); they keep the text's width consistent all the same.
  return (u >= 0x20 && u < 0x7F) ? kSmall[u - 0x20] : kSmall['?' - 0x20];
}

// round(units * mult / div), halves away from zero.
int Scaled(int units, int mult, int div) {
  const int n = units * mult * 2;
  return n >= 0 ? (n + div) / (2 * div) : -((-n + div) / (2 * div));
}

// The ink's columns and one free column before the next glyph.
int Advance(const StrokeGlyph& g, const StrokeScale& s) {
  return Scaled(g.width - 1, s.multX, s.divX) + 2;
}

}  // namespace

int SmallFontWidth(std::string_view text, const StrokeScale& s) {
  int w = 0;
  for (char ch : text) w += Advance(GlyphOf(ch), s);
  return w;
}

void SmallFontDraw(const ClipRect& r, int x, int baseline, std::string_view text,
                   const StrokeScale& s, uint8_t c, bool vertical) {
  // Grid row y lands on pixel row baseline - py(y): the capitals' top (5) on
  // h - 1, so that the text fills rows baseline - h + 1 .. baseline. The small
  // letters' top (3) goes to row xh, rounded up so that small text keeps as
  // many rows as it can, and the grid is scaled linearly below and above it.
  const int hm1 = SmallFontHeight(s) - 1;
  const int xh = std::min(hm1, (3 * hm1 + 4) / 5);
  auto py = [&](int y) {
    if (y >= 3) return xh + Scaled(y - 3, hm1 - xh, 2);
    return Scaled(y, xh, 3);
  };
  // Horizontal text runs right from (x, baseline); vertical text runs up from
  // it, each glyph turned a quarter left.
  auto plot = [&](int ox, int dx, int dy) {
    if (vertical)
      PlotIn(r, x - dy, baseline - ox - dx, c);
    else
      PlotIn(r, x + ox + dx, baseline - dy, c);
  };
  int ox = 0;
  for (char ch : text) {
    const StrokeGlyph& g = GlyphOf(ch);
    for (const char* p = g.strokes; *p != '\0';) {
      if (*p == ' ') {
        ++p;
        continue;
      }
      int px = Scaled(p[0] - '0', s.multX, s.divX), pyv = py(p[1] - '0' - 2);
      plot(ox, px, pyv);
      p += 2;
      while (*p != '\0' && *p != ' ') {
        const int qx = Scaled(p[0] - '0', s.multX, s.divX), qy = py(p[1] - '0' - 2);
        // Bresenham from the last point to this one.
        int ax = px, ay = pyv;
        const int ddx = std::abs(qx - ax), ddy = std::abs(qy - ay);
        const int sx = ax < qx ? 1 : -1, sy = ay < qy ? 1 : -1;
        int err = ddx - ddy;
        while (true) {
          plot(ox, ax, ay);
          if (ax == qx && ay == qy) break;
          const int e2 = 2 * err;
          if (e2 > -ddy) {
            err -= ddy;
            ax += sx;
          }
          if (e2 < ddx) {
            err += ddx;
            ay += sy;
          }
        }
        px = qx;
        pyv = qy;
        p += 2;
      }
    }
    ox += Advance(g, s);
  }
}

}  // namespace bgi
