// make-icons DIR: draws the program's icon, once as SVG and at the sizes a
// desktop asks for as PNG, from one description: tiles in the four shades
// of a Game Boy picture, on a rounded cartridge-green square.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

constexpr int kGrid = 4;  // tiles a side
constexpr double kSide = 64;  // the icon's units
const QColor kPaper(0x9B, 0xBC, 0x0F), kEdge(0x0F, 0x38, 0x0F);
const QColor kShades[4] = {QColor(0x0F, 0x38, 0x0F), QColor(0x30, 0x62, 0x30), QColor(0x8B, 0xAC, 0x0F), QColor(0xE0, 0xF8, 0xD0)};
// Each tile's shade: a diagonal stroke across the grid, as an unpacked
// picture coming into view.
int ShadeOf(int x, int y) { return x == y ? 0 : x + 1 == y || x == y + 1 ? 1 : (x + y) % 2 ? 2 : 3; }

struct Square {
  double x, y, side, radius;
  QColor colour;
};

std::vector<Square> Shapes() {
  std::vector<Square> shapes{{2, 2, kSide - 4, 10, kEdge}, {5, 5, kSide - 10, 7, kPaper}};
  const double cell = (kSide - 20) / kGrid;
  for (int y = 0; y < kGrid; ++y)
    for (int x = 0; x < kGrid; ++x)
      shapes.push_back({10 + x * cell + 1, 10 + y * cell + 1, cell - 2, 1.5, kShades[ShadeOf(x, y)]});
  return shapes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-icons DIR\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const std::string dir = argv[1];
  std::ofstream svg(dir + "/tarvassa-unpacking.svg");
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">\n";
  for (const Square& s : Shapes())
    svg << "  <rect x=\"" << s.x << "\" y=\"" << s.y << "\" width=\"" << s.side << "\" height=\"" << s.side << "\" rx=\""
        << s.radius << "\" fill=\"" << s.colour.name().toStdString() << "\"/>\n";
  svg << "</svg>\n";
  if (!svg.flush()) return 1;
  for (int size : {16, 32, 48, 64, 128, 256}) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / kSide, size / kSide);
    p.setPen(Qt::NoPen);
    for (const Square& s : Shapes()) {
      p.setBrush(s.colour);
      p.drawRoundedRect(QRectF(s.x, s.y, s.side, s.side), s.radius, s.radius);
    }
    p.end();
    if (!image.save(QString::fromStdString(dir + "/tarvassa-unpacking-" + std::to_string(size) + ".png"))) return 1;
  }
  return 0;
}
