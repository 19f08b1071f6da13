#include "qt/start.h"

#include "qt/window.h"

#include <QApplication>
#include <QMessageBox>

#if TORVALEN_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <cstdio>
#include <cstdlib>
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

void HoldMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        std::fputs("torvalen: no se pudo abrir ninguna pantalla gráfica (revise DISPLAY o WAYLAND_DISPLAY)\n",
                   stderr);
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
    const QtMessageHandler previous = qInstallMessageHandler(HoldMessage);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous);
    held = nullptr;
    for (const HeldMessage &m : messages) {
        const QMessageLogContext context(nullptr, 0, nullptr, m.category.c_str());
        qt_message_output(m.type, context, m.text);
    }

    PrepareApplication(app, program.identity);
    std::unique_ptr<Form> form = make();
    const auto fontsReady = [&] {
#if TORVALEN_FONTCONFIG
        if (fonts.joinable())
            fonts.join();
#endif
    };
    try {
        prepare(*form); // up to here nothing asks for a font
        fontsReady();
    } catch (...) {
        fontsReady();
        const ErrorReport report = ReportOf(std::current_exception(), program.identity.name);
        QMessageBox box(QMessageBox::Critical, QString::fromStdString(report.title), QString::fromStdString(report.text),
                        QMessageBox::Ok);
        box.setObjectName(QStringLiteral("runtimeError"));
        box.exec();
        return 1;
    }
    UseInterfaceFont(form->plan());
    Window window(*form);
    QApplication::setWindowIcon(window.windowIcon());
    window.ShowAtStart();
    return app.exec();
}

} // namespace rt::qt
