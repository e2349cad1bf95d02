#include "ui/models/log_model.h"
#include "ui/models/recordings_model.h"
#include "ui/window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QSignalSpy>

namespace {

BASS::StationRecord station(const char* name, const char* url) {
    return BASS::stationFromAddress(QString::fromUtf8(url), QString::fromUtf8(name));
}

void writeFile(const QString& path, int bytes, const QDateTime& modified) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(bytes, 'a'));
    file.flush();
    file.setFileTime(modified, QFileDevice::FileModificationTime);
}

} // namespace

class PagesTest : public WindowTest {
  protected:
    QListView* list(const char* page) {
        return child(page)->findChild<QListView*>(QStringLiteral("pageList"));
    }
    QStringList rows(const QListView* view) {
        QStringList texts;
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            texts.append(view->model()->index(row, 0).data().toString());
        }
        return texts;
    }
    void filter(const char* page, const QString& words) {
        auto* field = child(page)->findChild<QLineEdit*>(QStringLiteral("filterField"));
        field->setFocus();
        field->clear();
        QTest::keyClicks(field, words);
    }
};

TEST_F(PagesTest, PlayedStationsAreThereInTheNextRun) {
    played.add(station("One", "http://one.example/"));
    played.add(station("Two", "http://two.example/"));
    open();
    EXPECT_EQ(rows(list("page_history")), texts({"Two", "One"}));
    list("page_history")->setCurrentIndex(list("page_history")->model()->index(1, 0));
    list("page_history")->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(player.calls, QStringList{QStringLiteral("play http://one.example/")});
    player.becomePlaying();
    EXPECT_EQ(rows(list("page_history")), texts({"One", "Two"}));
    EXPECT_EQ(list("page_history")->currentIndex().data().toString(), QStringLiteral("One"));
    press(Qt::Key_Delete);
    EXPECT_EQ(rows(list("page_history")), texts({"Two"}));
}

TEST_F(PagesTest, AStationTakesItsNameFromTheStream) {
    open();
    playAddress(QStringLiteral("http://one.example/"));
    player.becomePlaying();
    EXPECT_EQ(rows(list("page_history")), texts({"http://one.example/"}));
    StreamInfo info;
    info.stationName = QStringLiteral("Radio One");
    emit player.sig_streamInfoChanged(info);
    EXPECT_EQ(rows(list("page_history")), texts({"Radio One"}));
}

TEST_F(PagesTest, TheFilterAnswersAtEveryKey) {
    played.add(station("Jazz Radio", "http://jazz.example/"));
    played.add(station("Rock Radio", "http://rock.example/"));
    played.add(station("Classic", "http://classic.example/jazz"));
    open();
    const struct {
        const char* words;
        QStringList left;
    } cases[] = {{"", texts({"Classic", "Rock Radio", "Jazz Radio"})},
                 {"JAZZ", texts({"Classic", "Jazz Radio"})},
                 {"radio  jazz", texts({"Jazz Radio"})},
                 {"polka", {}}};
    for (const auto& c : cases) {
        filter("page_history", QString::fromUtf8(c.words));
        EXPECT_EQ(rows(list("page_history")), c.left) << c.words;
    }
    filter("page_history", QStringLiteral("rock"));
    press(Qt::Key_Return); // into the list, on its first row
    press(Qt::Key_Return);
    EXPECT_EQ(player.calls, QStringList{QStringLiteral("play http://rock.example/")});
}

TEST_F(PagesTest, AddressesAreCopiedWholeAndShownWithoutPassword) {
    played.add(station("", "http://me:secret@one.example/"));
    open();
    EXPECT_EQ(rows(list("page_history")), texts({"http://one.example/"}));
    list("page_history")->setCurrentIndex(list("page_history")->model()->index(0, 0));
    list("page_history")->setFocus();
    press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("http://me:secret@one.example/"));
}

TEST_F(PagesTest, RecordingsAreFoundNewestFirst) {
    const QDateTime base(QDate(2026, 3, 1), QTime(12, 0));
    writeFile(settings.folder + QStringLiteral("/Station/Old.mp3"), 10, base);
    writeFile(settings.folder + QStringLiteral("/Other/New.ogg"), 2000, base.addSecs(60));
    writeFile(settings.folder + QStringLiteral("/cover.jpg"), 5, base.addSecs(90));
    open();
    auto* model = child("page_recordings")->findChild<RecordingsModel*>();
    QSignalSpy scanned(model, &RecordingsModel::sig_scanned);
    press(Qt::Key_2, Qt::ControlModifier);
    ASSERT_TRUE(scanned.wait());
    EXPECT_EQ(rows(list("page_recordings")), texts({"New", "Old"}));
    press(Qt::Key_Return);
    EXPECT_EQ(opened, QStringList{settings.folder + QStringLiteral("/Other")});

    writeFile(settings.folder + QStringLiteral("/Station/Now.mp3"), 10, base.addSecs(120));
    emit player.sig_fileFinished({});
    ASSERT_TRUE(scanned.wait());
    EXPECT_EQ(rows(list("page_recordings")).first(), QStringLiteral("Now"));
    canOpen = false;
    press(Qt::Key_Return);
    EXPECT_TRUE(child("messageBar")->isVisible());
}

TEST_F(PagesTest, TheLogKeepsLinesMarksErrorsAndIsCopied) {
    open();
    emit player.sig_logLine(QStringLiteral("Connection succeeded"), false);
    emit player.sig_logLine(QStringLiteral("The connection was lost"), true);
    press(Qt::Key_3, Qt::ControlModifier);
    QListView* view = list("page_log");
    EXPECT_EQ(rows(view), texts({"Connection succeeded", "The connection was lost"}));
    view->selectAll();
    press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("09:00:01 Connection succeeded\n"
                             "09:00:01 Error: The connection was lost"));
    filter("page_log", QStringLiteral("error"));
    EXPECT_EQ(rows(view).size(), 1);
}

TEST(LogModel, StaysBounded) {
    LogModel log;
    for (int n = 0; n < LogModel::kMaxLines + 10; ++n) {
        log.append({}, QString::number(n), false);
    }
    EXPECT_EQ(log.rowCount(), LogModel::kMaxLines);
    EXPECT_EQ(log.index(0).data().toString(), QStringLiteral("10"));
}

TEST(Recordings, TheScanIsBounded) {
    QTemporaryDir folder;
    for (int n = 0; n < 5; ++n) {
        writeFile(folder.filePath(QStringLiteral("%1.mp3").arg(n)),
                  1,
                  QDateTime(QDate(2026, 1, 1 + n), QTime()));
    }
    const auto rows = scanRecordings(folder.path(), 3);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.first().name, QStringLiteral("4"));
    EXPECT_TRUE(scanRecordings(folder.filePath(QStringLiteral("missing")), 3).isEmpty());
}
