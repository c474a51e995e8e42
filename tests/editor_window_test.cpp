// The translator's loop in the window, as a person goes through it: the
// demo ROM opened, two letters of the alphabet and a pixel of the title
// edited in the editor with the budget following each stroke, one stroke
// undone, both pictures put back, one BPS patch saved from the edits
// window; the command line's patch of the clean ROM gives the saved ROM.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>

#include "core/budget.h"
#include "tests/window_fixture.h"
#include "ui/editor_window.h"
#include "ui/edits_window.h"

namespace unpacking {
namespace {

class EditorWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    window->OpenRom(UNPACKING_DEMO_ROM);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->ScanFinished(); }, 60000));
  }
  // Ctrl+G to an address, the mode button to a mode.
  void GoTo(const char* address, Mode mode) {
    textAnswer = address;
    QTest::keyClick(window.get(), Qt::Key_G, Qt::ControlModifier);
    while (window->CurrentMode() != mode) QTest::mouseClick(Control<QPushButton>("Button7"), Qt::LeftButton);
  }
  // A double-click on the first tile opens the editor on the picture.
  EditorWindow* DoubleClickFirstTile() {
    QTest::mouseDClick(&window->View(), Qt::LeftButton, {}, QPoint(4, 4));
    EditorWindow* editor = window->Editor();
    EXPECT_TRUE(editor->isVisible());
    // Its keys work once it is the active window, as after a person's click.
    QApplication::setActiveWindow(editor);
    EXPECT_TRUE(QTest::qWaitForWindowActive(editor));
    return editor;
  }
  // A press on one pixel, the pointer dragged to another, a release.
  void DragPixels(EditorWindow* editor, QPoint from, QPoint to) {
    PictureCanvas& canvas = editor->Canvas();
    const int z = canvas.Zoom();
    const auto local = [z](QPoint p) { return QPoint(p.x() * z + z / 2, p.y() * z + z / 2); };
    QTest::mousePress(&canvas, Qt::LeftButton, {}, local(from));
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i) {
      const QPointF at = QPointF(local(from)) + QPointF(local(to) - local(from)) * i / kSteps;
      QMouseEvent move(QEvent::MouseMove, at, canvas.mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(&canvas, &move);
    }
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, local(to));
  }
  QString Budget(EditorWindow* editor) { return editor->findChild<QLabel*>("BudgetLabel")->text(); }
  // A click on a pixel of the picture, as the canvas shows it.
  void ClickPixel(EditorWindow* editor, QPoint pixel) {
    PictureCanvas& canvas = editor->Canvas();
    const int z = canvas.Zoom();
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, QPoint(pixel.x() * z + z / 2, pixel.y() * z + z / 2));
  }
};

TEST_F(EditorWindowTest, TwoLettersAndAPixelPutBackAsOnePatch) {
  // The alphabet: mode 3 at h020000.
  GoTo("h020000", Mode::kMaskGroups);
  EXPECT_EQ(session().address(), 0x20000);
  EditorWindow* editor = DoubleClickFirstTile();
  ASSERT_EQ(editor->Target().TileCount(), 256);
  const QString opened = Budget(editor);
  EXPECT_TRUE(opened.startsWith("1\u00A0580 из 1\u00A0580 байт, свободно 0")) << opened.toStdString();

  // Two letters (Б and В, 2 x 2 tiles each) cleared to the paper: the
  // paper's shade, the select tool, a drag over each letter, Delete.
  QTest::keyClick(editor, Qt::Key_4);
  QTest::keyClick(editor, Qt::Key_S);
  // The picker shows the shade and the tool, each on its own.
  EXPECT_TRUE(editor->findChild<QToolButton*>("Shade3")->isChecked());
  EXPECT_TRUE(editor->findChild<QToolButton*>("SelectTool")->isChecked());
  EXPECT_FALSE(editor->findChild<QToolButton*>("PencilTool")->isChecked());
  std::vector<QString> budgets{opened};
  for (int col : {2, 4}) {
    DragPixels(editor, QPoint(col * 8 + 3, 8 + 3), QPoint(col * 8 + 11, 16 + 3));
    EXPECT_EQ(editor->Editor().Selection(), (TileRect{col, 1, 2, 2}));
    QTest::keyClick(editor, Qt::Key_Delete);
    budgets.push_back(Budget(editor));
    EXPECT_NE(budgets.back(), budgets[budgets.size() - 2]) << "the budget follows each change";
  }
  EXPECT_TRUE(editor->CurrentBudget().Fits());
  // A pencil stroke across a letter, then undone: the budget is back.
  QTest::keyClick(editor, Qt::Key_B);
  QTest::keyClick(editor, Qt::Key_1);
  DragPixels(editor, QPoint(40, 12), QPoint(59, 12));
  EXPECT_NE(Budget(editor), budgets.back());
  QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Budget(editor), budgets.back());
  const ByteVector alphabet = editor->Editor().Tiles();
  QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_TRUE(errors.empty()) << errors[0].toStdString();
  ASSERT_EQ(session().Edits().size(), 1u);
  EXPECT_TRUE(std::equal(alphabet.begin(), alphabet.end(), session().Output()));

  // The title: mode 1 at h000000, one pixel where the stream still fits.
  QApplication::setActiveWindow(window.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  GoTo("h000000", Mode::kShortLZ);
  editor = DoubleClickFirstTile();
  ASSERT_EQ(editor->Target().mode, Mode::kShortLZ);
  const Session::EditTarget& title = editor->Target();
  QPoint pixel(-1, -1);
  int shade = 0;
  {
    PictureEditor probe;
    probe.Load(title.tiles);
    for (int y = 0; y < probe.Height() && pixel.x() < 0; ++y)
      for (int x = 0; x < probe.Width() && pixel.x() < 0; ++x)
        for (int s = 0; s < 4 && pixel.x() < 0; ++s) {
          if (s == probe.At(x, y)) continue;
          probe.BeginStroke();
          probe.Paint(x, y, s);
          probe.EndStroke();
          // One that makes the stream shorter, so the budget visibly moves.
          if (MeasureBudget(probe.Tiles(), Mode::kShortLZ, title.slot, 0, false).newSize < title.slot)
            pixel = {x, y}, shade = s;
          probe.Undo();
        }
  }
  ASSERT_GE(pixel.x(), 0);
  const QString before = Budget(editor);
  QTest::keyClick(editor, static_cast<Qt::Key>(Qt::Key_1 + shade));
  QTest::keyClick(editor, Qt::Key_B);
  ClickPixel(editor, pixel);
  EXPECT_EQ(editor->Editor().At(pixel.x(), pixel.y()), shade);
  EXPECT_NE(Budget(editor), before);
  const ByteVector titleTiles = editor->Editor().Tiles();
  ASSERT_TRUE(editor->PutBack());
  ASSERT_EQ(session().Edits().size(), 2u);

  // One BPS patch against the clean ROM, and the edited ROM, from the edits
  // window.
  window->ShowEdits();
  EditsWindow* edits = window->EditsList();
  EXPECT_EQ(edits->findChild<QListWidget*>("EditsList")->count(), 2);
  saveAnswer = QString::fromStdString(dir.File("translation.bps"));
  QTest::mouseClick(edits->findChild<QPushButton*>("SavePatchButton"), Qt::LeftButton);
  saveAnswer = QString::fromStdString(dir.File("translated.gbc"));
  QTest::mouseClick(edits->findChild<QPushButton*>("SaveRomButton"), Qt::LeftButton);
  saveAnswer = QString::fromStdString(dir.File("translation.json"));
  QTest::mouseClick(edits->findChild<QPushButton*>("SaveProjectButton"), Qt::LeftButton);
  ASSERT_TRUE(errors.empty()) << errors[0].toStdString();
  EXPECT_FALSE(session().UnsavedEdits());

  const testing::ProcessRun patched =
      testing::RunProcess(UNPACKING_CLI_PATH, {"patch", UNPACKING_DEMO_ROM, dir.File("translation.bps"), "--output",
                                               dir.File("patched.gbc")});
  ASSERT_EQ(patched.status, 0);
  EXPECT_EQ(testing::ReadFile(dir.File("patched.gbc")), testing::ReadFile(dir.File("translated.gbc")));
  const testing::ProcessRun built = testing::RunProcess(
      UNPACKING_CLI_PATH, {"build", dir.File("translation.json"), UNPACKING_DEMO_ROM, "--output", dir.File("built.gbc")});
  ASSERT_EQ(built.status, 0);
  EXPECT_EQ(testing::ReadFile(dir.File("built.gbc")), testing::ReadFile(dir.File("translated.gbc")));

  // The saved ROM shows the edited pixels.
  Session check;
  const std::string saved = testing::ReadFile(dir.File("translated.gbc"));
  ASSERT_TRUE(check.OpenBytes("translated.gbc", ByteVector(saved.begin(), saved.end())).ok());
  ASSERT_TRUE(check.Read().ok());
  for (auto [mode, address, tiles] : {std::tuple{Mode::kMaskGroups, 0x20000, &alphabet},
                                      std::tuple{Mode::kShortLZ, 0x0, &titleTiles}}) {
    check.SetMode(mode);
    ASSERT_TRUE(check.SetAddress(address));
    ASSERT_TRUE(check.Pass().ok());
    const auto differs = std::mismatch(tiles->begin(), tiles->end(), check.Output());
    EXPECT_EQ(differs.first, tiles->end()) << ModeNumber(mode) << " at " << (differs.first - tiles->begin()) << " of "
                                           << tiles->size();
  }

  // Opening another ROM with nothing unsaved asks nothing; an edit not yet
  // saved is asked about, and No keeps it.
  questions.clear();
  edits->RevertSelected();
  EXPECT_TRUE(session().UnsavedEdits());
  questionAnswer = false;
  window->OpenRom(UNPACKING_DEMO_ROM);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_TRUE(questions[0].startsWith("Правок, которые не сохранены: 1")) << questions[0].toStdString();
  EXPECT_EQ(session().Edits().size(), 1u);
}

// The tile menu's arrangement lays out saved pictures and the editor, and a
// picture put back is read in it: 32 tiles as 8x16 sprites, two a row.
TEST_F(EditorWindowTest, AnArrangementLaysOutPicturesAndReadsThemBack) {
  textAnswer = "2";
  Control<QAction>("ColumnsAction")->trigger();
  Control<QAction>("sprites8x16")->trigger();
  EXPECT_EQ(session().arrangement(), (Arrangement{2, TileOrder::kSprites8x16}));
  GoTo("h020000", Mode::kMaskGroups);
  session().MarkTo(31);
  window->LoadAndDecode();
  saveAnswer = QString::fromStdString(dir.File("sprites.png"));
  window->SavePicture();
  const QImage saved(*saveAnswer);
  ASSERT_EQ(saved.size(), QSize(16, 128));
  // Tile 1 (the first sprite's lower half) is drawn below tile 0, where row
  // by row puts it beside tile 0.
  Control<QAction>("rows")->trigger();
  saveAnswer = QString::fromStdString(dir.File("rows.png"));
  window->SavePicture();
  const QImage rows(*saveAnswer);
  EXPECT_EQ(saved.copy(0, 8, 8, 8), rows.copy(8, 0, 8, 8));
  EXPECT_NE(saved, rows);
  Control<QAction>("sprites8x16")->trigger();
  // Put back as it is: the same tiles, so the same stream (mode 3 packs
  // each tile on its own) and nothing after it changes.
  openAnswer = QString::fromStdString(dir.File("sprites.png"));
  questions.clear();
  questionAnswer = false;
  window->InsertPicture();
  ASSERT_TRUE(errors.empty()) << errors[0].toStdString();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_NE(questions[0].indexOf("свободно 0 байт. Записать"), -1) << questions[0].toStdString();
  // The editor lays the picture out the same way.
  window->EditPicture();
  EXPECT_EQ(window->Editor()->Editor().Columns(), 2);
  EXPECT_EQ(window->Editor()->Editor().Rows(), 16);
  // Tiles a row out of range are refused and change nothing.
  textAnswer = "33";
  Control<QAction>("ColumnsAction")->trigger();
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(session().arrangement().columns, 2);
}

// Ctrl+G takes every address form the command line takes and says why not
// for the rest; a mark shorter than the scanner's picture is asked about
// before the editor opens.
TEST_F(EditorWindowTest, GoToAddressAndAShortMark) {
  const struct {
    const char* typed;
    std::int32_t address;  // -1: refused
  } cases[] = {{"h010000", 0x10000}, {"0x20000", 0x20000}, {"4096", 4096}, {" 5", -1}, {"h999999", -1}};
  for (const auto& c : cases) {
    errors.clear();
    session().SetAddress(0x100);
    textAnswer = c.typed;
    QTest::keyClick(window.get(), Qt::Key_G, Qt::ControlModifier);
    if (c.address >= 0) {
      EXPECT_TRUE(errors.empty()) << c.typed;
      EXPECT_EQ(session().address(), c.address) << c.typed;
    } else {
      EXPECT_EQ(errors.size(), 1u) << c.typed;
      EXPECT_EQ(session().address(), 0x100) << c.typed;
    }
  }
  // The arrows step the address as the buttons do.
  session().SetAddress(0x100);
  QTest::keyClick(window.get(), Qt::Key_Down);
  QTest::keyClick(window.get(), Qt::Key_PageDown);
  EXPECT_EQ(session().address(), 0x201);

  // Forty tiles of the alphabet marked: the user is asked, and Yes edits
  // all 256.
  while (window->CurrentMode() != Mode::kMaskGroups) QTest::mouseClick(Control<QPushButton>("Button7"), Qt::LeftButton);
  session().SetAddress(0x20000);
  session().MarkTo(39);
  window->LoadAndDecode();
  questions.clear();
  questionAnswer = true;
  window->EditPicture();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_TRUE(questions[0].startsWith("Выделено 40 тайлов, а сканер читает по этому адресу 256 тайлов"))
      << questions[0].toStdString();
  EXPECT_EQ(window->Editor()->Target().TileCount(), 256);
  // No keeps the forty.
  window->Editor()->hide();
  questionAnswer = false;
  window->EditPicture();
  EXPECT_EQ(window->Editor()->Target().TileCount(), 40);
}

}  // namespace
}  // namespace unpacking
