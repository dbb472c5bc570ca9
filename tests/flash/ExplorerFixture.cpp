/*
 * Support for driving the flash explorer window in tests. FakeMainWindow records status texts and
 * answers file dialogs from a queue of paths; BoxAnswerer and OnNextDialog poll the active modal
 * widget every 10 ms, which keeps working while a modal dialog runs its own event loop, and click
 * it or hand it to a callback. ExplorerSim fills the simulated flash with user programs 500 to
 * 511, opens a frmExplorer on it, and finds tree items by the key kept in column 0 under
 * Qt::UserRole.
 */
#include "ExplorerFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTreeWidget>
#include <gtest/gtest.h>

// A "*" leaves that text as it is, but the info argument is logged either way.
void FakeMainWindow::SetStatusTexts(const std::string &I, const std::string &S)
{
    if (I != "*")
        Info = I;
    if (S != "*")
        State = S;
    StatusLog.push_back(I);
}

// Takes the next queued path, or none when the queue is empty, which returns false. The title is
// what follows the last slash: "/a/p.apf" gives "p.apf", and with no slash npos plus one wraps to
// 0, giving the whole path.
bool FakeMainWindow::GetFileDialogName(const std::string &, const std::string &, std::string &FilePath,
                                       std::string &FileTitle, bool, const std::string &DialogTitle)
{
    DialogTitles.push_back(DialogTitle + "|" + FileTitle);
    FilePath.clear();
    if (!DialogAnswers.empty()) {
        FilePath = DialogAnswers.front();
        DialogAnswers.pop_front();
    }
    FileTitle = FilePath.empty() ? std::string() : FilePath.substr(FilePath.find_last_of('/') + 1);
    return !FilePath.empty();
}

BoxAnswerer::BoxAnswerer(bool AnswerYes) : Yes(AnswerYes)
{
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // The "answered" property keeps a box from being handled again on later ticks while it is
        // still the active modal widget.
        if (!box || box->property("answered").toBool())
            return;
        box->setProperty("answered", true);
        Seen.push_back({box->windowTitle().toStdString(), box->text().toStdString()});
        QAbstractButton *button = box->button(Yes ? QMessageBox::Yes : QMessageBox::No);
        // A box without the wanted Yes or No button gets Ok instead.
        if (!button)
            button = box->button(QMessageBox::Ok);
        if (button)
            button->click();
    });
    timer_.start();
}

BoxAnswerer::~BoxAnswerer() { timer_.stop(); }

void OnNextDialog(const char *ObjectName, std::function<void(QWidget *)> Answer)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    const QString name = QString::fromLatin1(ObjectName);
    QObject::connect(timer, &QTimer::timeout, [timer, name, Answer] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == name && modal->isVisible()) {
            // Stopping before Answer runs means the callback fires once, even if Answer waits in
            // an event loop of its own.
            timer->stop();
            timer->deleteLater();
            Answer(modal);
        }
    });
    timer->start();
}

namespace {
// Saves program n as 0x30000 plus n with four items; item 11 is padded with 200 + (n % 7) * 50
// letters, so program 500 gets 350 and the sizes vary.
void WriteProgram(clsFFS &ffs, int number)
{
    const std::string n = std::to_string(number);
    ffs.NewFile();
    ffs.AddItem(0, 3, "User Program " + n);
    ffs.AddItem(1, 3, "U" + n + ".src");
    ffs.AddItem(2, 3, "3 Dec 2026, 10:1" + std::to_string(number % 10) + ":00");
    ffs.AddItem(11, 4, "PX" + n + std::string(200 + number % 7 * 50, 'A'));
    ASSERT_TRUE(ffs.SaveFile(0x30000 + number)) << ffs.ErrorStr();
}
} // namespace

ExplorerSim::ExplorerSim()
{
    EXPECT_EQ(sim.initResult, "");
    SetMainWindow(&main);
    frmExplorer::SystemFilesSetting() = false;
    // Without a readable directory no programs are added.
    if (!sim.ReadDir())
        return;
    for (int n = 500; n < 512; ++n)
        WriteProgram(sim.ffs, n);
    EXPECT_TRUE(sim.ffs.SaveDirectory()) << sim.ffs.ErrorStr();
}

ExplorerSim::~ExplorerSim()
{
    delete explorer.data();
    SetMainWindow(nullptr);
}

frmExplorer &ExplorerSim::Open(bool SystemView)
{
    // Any window already open is replaced.
    delete explorer.data();
    auto *e = new frmExplorer;
    explorer = e;
    e->SystemView = SystemView;
    e->RootName = "MV-31 Sim  [SN000001]";
    e->ProgramFolderPath = Folder();
    e->LastFolder = Folder();
    e->show();
    e->SetCommDevice(&sim.comm, &sim.ffs, sim.FfsFile());
    return *e;
}

QTreeWidget *ExplorerSim::Tree() const
{
    return explorer ? explorer->findChild<QTreeWidget *>("trvFiles") : nullptr;
}

namespace {
std::string KeyOf(const QTreeWidgetItem *item) { return item->data(0, Qt::UserRole).toString().toStdString(); }

// Maps each descendant's key to its parent's key, depth first.
void Collect(const QTreeWidgetItem *item, std::map<std::string, std::string> &out)
{
    for (int i = 0; i < item->childCount(); ++i) {
        out[KeyOf(item->child(i))] = KeyOf(item);
        Collect(item->child(i), out);
    }
}

const QTreeWidgetItem *Find(const QTreeWidget *tree, const std::string &key)
{
    QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree));
    for (; *it; ++it)
        if (KeyOf(*it) == key)
            return *it;
    return nullptr;
}
} // namespace

std::map<std::string, std::string> ExplorerSim::Parents() const
{
    std::map<std::string, std::string> out;
    if (QTreeWidget *tree = Tree())
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            // Top-level items get an empty parent.
            out[KeyOf(tree->topLevelItem(i))] = "";
            Collect(tree->topLevelItem(i), out);
        }
    return out;
}

std::string ExplorerSim::Text(const std::string &Key) const
{
    const QTreeWidgetItem *item = Tree() ? Find(Tree(), Key) : nullptr;
    return item ? item->text(0).toStdString() : "(absent)";
}

std::vector<std::string> ExplorerSim::ChildTexts(const std::string &Key) const
{
    std::vector<std::string> out;
    if (const QTreeWidgetItem *item = Tree() ? Find(Tree(), Key) : nullptr)
        for (int i = 0; i < item->childCount(); ++i)
            out.push_back(item->child(i)->text(0).toStdString());
    return out;
}

bool ExplorerSim::Select(const std::string &Key)
{
    const QTreeWidgetItem *item = Tree() ? Find(Tree(), Key) : nullptr;
    if (item)
        Tree()->setCurrentItem(const_cast<QTreeWidgetItem *>(item));
    return item != nullptr;
}

bool ExplorerSim::ReadBack(int32_t FileID, std::vector<FlashItem> &Items)
{
    // A separate file system object reads the directory and file again, so the items come from the
    // flash and not from the copy held by sim.ffs.
    clsFFS fresh;
    fresh.SetCommDevice(&sim.comm, sim.FfsFile());
    int32_t n = 0, items = 0;
    sim.ffs.SetReCache(true); // the instrument's block buffer is used by another client
    // On failure Items is left untouched.
    if (!fresh.ErrorStr().empty() || !fresh.ReadDirectory(n) || !fresh.ReadFile(FileID, items))
        return false;
    Items = fresh.Items();
    return true;
}
