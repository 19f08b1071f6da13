#include "qt/start.h"

#include "qt/window.h"

#include <QApplication>

#if TORVALEN_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace rt::qt {
namespace {

// Qt's messages while the application connects to the display, held back: when no display
// can be opened Qt ends the program with advice in English, and the user should read one
// line in Spanish instead. Once connected, they go out as they would have.
struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};
std::vector<HeldMessage> *held = nullptr;

// What the command line and the environment asked of Qt's platform, read before Qt reads it:
// "-platform" wins over QT_QPA_PLATFORM, "-display" over DISPLAY.
texts::DisplayWish wish;
std::string command; // the program's file name, as a terminal names it

texts::DisplayWish WishOf(int argc, char **argv)
{
    texts::DisplayWish w;
    const auto env = [](const char *name) {
        const char *v = std::getenv(name);
        return std::string(v ? v : "");
    };
    const auto option = [&](const char *name) -> const char * {
        for (int i = 1; i + 1 < argc; ++i)
            if (std::strcmp(argv[i], name) == 0 || (argv[i][0] == '-' && std::strcmp(argv[i] + 1, name) == 0))
                return argv[i + 1];
        return nullptr;
    };
    if (const char *p = option("-platform"))
        w.platform = p, w.platformFrom = "-platform";
    else if (!env("QT_QPA_PLATFORM").empty())
        w.platform = env("QT_QPA_PLATFORM"), w.platformFrom = "QT_QPA_PLATFORM";
    if (const char *d = option("-display"))
        w.display = d, w.displayFrom = "-display";
    else if (!env("DISPLAY").empty())
        w.display = env("DISPLAY"), w.displayFrom = "DISPLAY";
    else if (!env("WAYLAND_DISPLAY").empty())
        w.display = env("WAYLAND_DISPLAY"), w.displayFrom = "WAYLAND_DISPLAY";
    return w;
}

void HoldMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        bool missing = false;
        for (const HeldMessage &m : *held)
            missing = missing || m.text.contains(QLatin1String("Could not find the Qt platform plugin"));
        std::fputs((texts::NoDisplay(command, wish, missing) + "\n").c_str(), stderr);
        std::_Exit(1);
    }
    held->push_back({type, context.category ? context.category : "default", text});
}

} // namespace

int RunProgram(int &argc, char **argv, const Program &program, const std::function<std::unique_ptr<Form>()> &make,
               const std::function<void(Form &)> &prepare)
{
    // The menu bar belongs in the window, whose client area is laid out under it; asking the
    // session bus for a global menu would also cost a round trip at start-up.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
#if TORVALEN_FONTCONFIG
    // Fontconfig reads its configuration and caches at the first text layout, a third of a bare
    // window's start-up: let the other core do it while the application connects to the display.
    // Joined before any widget asks for a font, so the builder finds it done.
    std::jthread fonts([] { FcInit(); });
#endif
    std::vector<HeldMessage> messages;
    held = &messages;
    wish = WishOf(argc, argv);
    command = argc > 0 ? std::string(argv[0]) : std::string(program.identity.name);
    command.erase(0, command.find_last_of('/') + 1);
    const QtMessageHandler previous = qInstallMessageHandler(HoldMessage);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous);
    held = nullptr;
    for (const HeldMessage &m : messages) {
        const QMessageLogContext context(nullptr, 0, nullptr, m.category.c_str());
        qt_message_output(m.type, context, m.text);
    }

    PrepareApplication(app, program.identity);
    const auto fontsReady = [&] {
#if TORVALEN_FONTCONFIG
        if (fonts.joinable())
            fonts.join();
#endif
    };
    // Declared first, so that the window goes before the form it shows.
    std::unique_ptr<Form> form;
    std::unique_ptr<Window> window;
    try {
        form = make();
        prepare(*form); // up to here nothing asks for a font
        fontsReady();
        UseInterfaceFont(form->plan());
        window = std::make_unique<Window>(*form);
    } catch (...) {
        fontsReady();
        ShowReport(ReportOf(std::current_exception(), program.identity.name));
        return 1;
    }
    QApplication::setWindowIcon(window->windowIcon());
    window->ShowAtStart();
    return app.exec();
}

} // namespace rt::qt
