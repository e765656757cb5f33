/*
 * Checks the Spanish catalogue kept in the program's resources, and the icons stored there too.
 * One translator, loaded before the first test, answers the lookups, and a table of expected
 * messages feeds two tests: one compares each text with what the translator gives, the other reads
 * the expected Spanish for its form of address and its punctuation. Further tests look at plural
 * forms, at texts that must stay English and at how the resources are stored. The last one takes
 * the shared translator out, tries the program's own installer in Spanish and in English, and puts
 * the translator back.
 */
#include "front-end/translations.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QResource>
#include <QTranslator>
#include <QtTest>

// Lets the enum travel as a test column: addColumn and QFETCH in the toolkit test store and fetch
// it through QMetaType, which has to know the type. The macro specialises a template of Qt, so it
// stands at global scope, outside the unnamed namespace, and before the first use of the type as a
// column.
Q_DECLARE_METATYPE(Qiv::App::InterfaceLanguage::Language)

namespace {

// One expected message. The pointers refer to string literals, which live as long as the program,
// so nothing here is owned or freed. Context and source together form the key: the same source may
// recur under several contexts, as "Undo" does under MainWindow and Qiv::FE::RuleTreeActions, and
// each pair needs a row of its own.
struct Message
{
    // Name under which the text is looked up, namespaces included: "ChatAccountPanel" and
    // "Qiv::FE::ChatAccountPanel" are two different contexts. The names are plain ASCII, so the
    // tests can read them as Latin-1.
    const char *context;
    // English text exactly as it is asked for; with a single character changed the lookup finds
    // nothing. The leading blank of " Facebook (closed)" therefore belongs to the key. It is read
    // as UTF-8, because some texts hold a middle dot, as " · topic %1" does.
    const char *source;
    // Spanish text the lookup must give, also in UTF-8. Placeholders such as %1 stay in it as they
    // are: translate() does not fill them, so they are compared like other characters. Some texts
    // are the same in both languages, such as "Chatbot".
    const char *translation;
};

// The Spanish catalogue as the program must show it: context, English text, Spanish text.
const Message Catalogue[] = {
    {"ChatAccountPanel", " Facebook (closed)", " Facebook (cerrado)"},
    {"ChatAccountPanel", " Gmail or Google Talk (closed)", " Gmail o Google Talk (cerrado)"},
    {"ChatAccountPanel",
        "This chat service has closed; the choice is kept for the settings of earlier versions.",
        "Este servicio de chat cerró; la opción se conserva para la configuración de versiones "
        "anteriores."},
    {"MainWindow", "About Chatbot", "Acerca de Chatbot"},
    {"Qiv::FE::MainWindow", "Tests", "Pruebas"},
    {"Qiv::FE::MainWindow", "Unanswered questions", "Preguntas sin respuesta"},
    {"Qiv::FE::UnansweredQuestionsPanel", "Add as variant of...", "Agregar como variante de..."},
    {"Qiv::FE::UnansweredQuestionsPanel", "Ignore", "Ignorar"},
    {"Qiv::FE::UnansweredQuestionsPanel", "Answers of each rule", "Respuestas de cada regla"},
    {"Qiv::FE::RuleTreeModel", "Answers", "Respuestas"},
    {"Qiv::FE::RuleUsageView", "Only the rules that never answered",
        "Solo las reglas que nunca respondieron"},
    {"Qiv::FE::RuleUsageView", "Rule", "Regla"},
    {"Qiv::FE::RuleUsageView", "Category", "Categoría"},
    {"Qiv::FE::RuleUsageView", "Answers", "Respuestas"},
    {"Qiv::FE::RuleUsageView", "Last answered", "Última respuesta"},
    {"Qiv::FE::RuleUsageView", "Rules deleted since", "Reglas borradas desde entonces"},
    {"Qiv::FE::RuleUsageView", "Rule not recorded (earlier log)",
        "Regla no registrada (registro anterior)"},
    {"Qiv::FE::MainWindow", "Save as test", "Guardar como prueba"},
    {"Qiv::FE::TestConversationsPanel", "Name of the test conversation:",
        "Nombre de la conversación de prueba:"},
    {"Qiv::BE::TestConversationRunner",
        "Test \"%1\", step %2: to \"%3\" %4 was expected, but %5 answered \"%6\".",
        "Prueba \"%1\", paso %2: a \"%3\" se esperaba %4, pero respondió %5: \"%6\"."},
    {"Qiv::Service::ConversationCheck", "%1 of %2 test conversations passed.",
        "Pasaron %1 de %2 conversaciones de prueba."},
    {"MainWindow", "Add category", "Agregar categoría"},
    {"MainWindow", "Add rule", "Agregar regla"},
    {"MainWindow", "Category name:", "Nombre de la categoría:"},
    {"MainWindow", "Chatbot", "Chatbot"},
    {"MainWindow", "Chatbot replies:", "El chatbot responde:"},
    {"MainWindow", "Clean test conversation", "Limpiar conversación de prueba"},
    {"MainWindow", "Clear", "Limpiar"},
    {"ChatAccountPanel", "Connect", "Conectar"},
    {"MainWindow", "Connect with chat", "Conectar con chat"},
    {"ChatAccountPanel", "Connect with chat:", "Conectar con chat:"},
    {"ChatAccountPanel", "Connecting...", "Conectando..."},
    {"MainWindow", "Conversations", "Conversaciones"},
    {"MainWindow",
        "Conversations held with the chatbot:", "Conversaciones mantenidas con el chatbot:"},
    {"MainWindow", "File", "Archivo"},
    {"MainWindow", "Help", "Ayuda"},
    {"MainWindow", "Open folder...", "Abrir carpeta..."},
    {"ChatAccountPanel", "Password:", "Contraseña:"},
    {"MainWindow", "Remove rule or category", "Borrar regla o categoría"},
    {"ChatAccountPanel", "Status:", "Estado:"},
    {"MainWindow", "Teach", "Enseñar"},
    {"MainWindow", "Teach rule to the chatbot", "Enseñar regla al chatbot"},
    {"MainWindow", "Test your chatbot", "Pruebe su chatbot"},
    {"MainWindow", "Test:", "Prueba:"},
    {"MainWindow", "Undo changes", "Deshacer cambios"},
    {"ChatAccountPanel", "Username:", "Usuario:"},
    {"Qiv::FE::RuleTreeActions", "'%0' is an special category that cannot contain rules",
        "'%0' es una categoría especial que no puede contener reglas"},
    {"Qiv::FE::RuleTreeActions", "Add category", "Agregar categoría"},
    {"Qiv::FE::RuleTreeActions", "Add rule", "Agregar regla"},
    {"Qiv::FE::RuleTreeActions",
        "Are you sure you want to remove the category '%0'?\nAll rules belonging to that category "
        "will be also removed",
        "¿Está seguro de que desea borrar la categoría '%0'?\nTodas las reglas que pertenecen a "
        "esta "
        "categoría también serán borradas"},
    {"Qiv::FE::RuleTreeActions", "Are you sure you want to remove the rule '%0'?",
        "¿Está seguro de que desea borrar la regla '%0'?"},
    {"Qiv::FE::RuleTreeActions", "Cannot remove", "Borrar categoría"},
    {"Qiv::FE::RuleEditorPanel", "Category changed", "Categoría cambiada"},
    {"Qiv::FE::RuleTreeActions", "Category name:", "Nombre de la categoría:"},
    {"Qiv::FE::RuleEditorPanel", "Chatbot replies:", "El chatbot responde:"},
    {"Qiv::FE::ChatAccountPanel", "Connect", "Conectar"},
    {"Qiv::FE::ChatAccountPanel", "Connecting...", "Conectando..."},
    {"Qiv::FE::ChatAccountPanel", "Connection error", "Error en la conexión"},
    {"Qiv::FE::ChatAccountPanel", "Connection sucessful!", "¡Conexión exitosa!"},
    {"Qiv::FE::ChatAccountPanel", "Disconnect", "Desconectar"},
    {"Qiv::FE::ChatAccountPanel", "Disconnected", "Desconectado"},
    {"Qiv::FE::MainWindow", "Do you want to save the changes in your hard drive?",
        "¿Desea guardar los cambios en el disco duro?"},
    {"Qiv::FE::MainWindow", "Folder: %1", "Carpeta: %1"},
    {"Qiv::FE::RuleEditorPanel", "If chatbot does not understand, it replies:",
        "Si el chatbot no entiende la pregunta responde:"},
    {"Qiv::FE::RuleTreeActions", "Internal error", "Error interno"},
    {"Qiv::FE::ChatAccountPanel", "Invalid username", "Nombre de usuario inválido"},
    {"Qiv::FE::MainWindow", "Open folder", "Abrir carpeta"},
    {"Qiv::FE::ChatAccountPanel", "Please provide a username",
        "Por favor ingrese un nombre de usuario"},
    {"Qiv::FE::RuleTreeActions", "Remove category", "Borrar categoría"},
    {"Qiv::FE::RuleTreeActions", "Remove rule", "Borrar regla"},
    {"Qiv::FE::RuleTreeActions", "Remove rule or category", "Borrar regla o categoría"},
    {"Qiv::FE::RuleEditorPanel", "Rule changed", "Regla cambiada"},
    {"Qiv::FE::MainWindow", "Save changes", "Guardar cambios"},
    {"Qiv::FE::RuleTreeActions", "Select the category where the rule will belong to",
        "Seleccione la categoría a la cual pertenecerá la regla"},
    {"Qiv::FE::RuleTreeActions", "Select the rule or category you want to remove",
        "Seleccione la regla o categoría que desea borrar"},
    {"Qiv::FE::RuleEditorPanel", "Teach rule to the chatbot", "Enseñar regla al chatbot"},
    {"Qiv::FE::RuleEditorPanel",
        "The category '%0' has changed.\nDo you want to save the changes made to the category?",
        "El nombre de la categoría '%0' ha cambiado.\n¿Desea guardar los cambios hechos?"},
    {"Qiv::FE::RuleTreeActions", "The category could not be added because of an internal error",
        "La categoría no se pudo agregar debido a un error interno de la aplicación"},
    {"Qiv::FE::RuleTreeActions", "The category name cannot be empty",
        "No se puede agregar una categoría sin nombre"},
    {"Qiv::FE::RuleEditorPanel",
        "The rule '%0' has changed.\nDo you want to teach the changes made to the rule?",
        "La regla '%0' ha cambiado.\n¿Desea enseñar los cambios hechos?"},
    {"Qiv::FE::RuleTreeActions", "The rule could not be added because of an internal error",
        "La regla no se pudo agregar debido a un error interno de la aplicación"},
    {"Qiv::FE::MainWindow", "The rule/category could not be removed because of an internalerror",
        "La regla/categoría no se pudo borrar debido a un error interno"},
    {"Qiv::FE::RuleTreeActions", "The selected category cannot be removed because is mandatory",
        "La categoría seleccionada no puede ser borrada porque es obligatoria para el "
        "funcionamiento del programa"},
    {"RuleInputWidget", "If user writes:", "Si el usuario escribe:"},
    {"RuleInputWidget", "Or any of these variants:", "O cualquiera de las variantes:"},
    {"TestConversationWidget", "Chatbot:", "Chatbot:"},
    {"TestConversationWidget", "You:", "Usted:"},
    {"ConversationHistoryWidget", "Date", "Fecha"},
    {"ConversationHistoryWidget", "Evasive reply", "Respuesta evasiva"},
    {"ConversationHistoryWidget", "Knowledge set", "Conjunto de conocimiento"},
    {"ConversationHistoryWidget", "Message", "Mensaje"},
    {"ConversationHistoryWidget", "Rule", "Regla"},
    {"Qiv::FE::RuleProblemsWidget", "Dismiss this note", "Descartar esta nota"},
    {"Qiv::FE::RuleProblemsWidget", "Show the dismissed notes again",
        "Volver a mostrar las notas descartadas"},
    {"Qiv::FE::RuleProblemsWidget", "A rule without input", "Una regla sin entrada"},
    {"Qiv::FE::RuleProblemsWidget", "Rule \"%1\"", "Regla \"%1\""},
    {"Qiv::FE::RuleProblemsWidget", "%1 (note): %2", "%1 (nota): %2"},
    {"Qiv::FE::RuleProblemsWidget", "%1: %2", "%1: %2"},
    {"Qiv::FE::RuleTreeModel", " · after \"%1\"", " · después de \"%1\""},
    {"Qiv::FE::RuleTreeModel", " · topic %1", " · tema %1"},
    {"Qiv::App::WorkFolder", "working in %1", "trabajando en %1"},
    {"Qiv::FE::RuleTreeActions", "%1 (copy)", "%1 (copia)"},
    {"Qiv::FE::ChatAccountPanel", "The server's certificate awaits your decision...",
        "El certificado del servidor espera su decisión..."},
    {"ConversationHistoryWidget", "Response", "Respuesta"},
    {"ConversationHistoryWidget", "Status", "Estado"},
    {"ConversationHistoryWidget", "Time", "Hora"},
    {"ConversationHistoryWidget", "Username", "Usuario"},
    {"MainWindow", "Edit", "Editar"},
    {"MainWindow", "Redo", "Rehacer"},
    {"MainWindow", "Search rules (Esc clears)", "Buscar reglas (Esc borra)"},
    {"MainWindow", "Undo", "Deshacer"},
    {"Qiv::FE::RuleTreeActions", "'%0' cannot be moved or copied",
        "'%0' no se puede mover ni copiar"},
    {"Qiv::FE::RuleTreeActions", "Copy rule", "Copiar regla"},
    {"Qiv::FE::RuleRemoveCommand", "Cut category", "Cortar categoría"},
    {"Qiv::FE::RuleTreeActions", "Cut rule", "Cortar regla"},
    {"Qiv::FE::RuleTreeActions", "Duplicate rule", "Duplicar regla"},
    {"Qiv::FE::RuleTreeActions", "Find rules", "Buscar reglas"},
    {"Qiv::FE::RuleMoveCommand", "Move category", "Mover categoría"},
    {"Qiv::FE::RuleMoveCommand", "Move rule", "Mover regla"},
    {"Qiv::FE::RuleTreeActions", "Paste rule", "Pegar regla"},
    {"Qiv::FE::RuleTreeActions", "Redo", "Rehacer"},
    {"Qiv::FE::RuleTreeActions", "Redo: %1", "Rehacer: %1"},
    {"Qiv::FE::RuleTreeActions", "Rename", "Renombrar"},
    {"Qiv::FE::RuleEditCommand", "Rename category", "Renombrar categoría"},
    {"Qiv::FE::MainWindow", "Rules taught to the chatbot: %1", "Reglas enseñadas al chatbot: %1"},
    {"Qiv::FE::RuleTreeActions", "Select a rule or a category first",
        "Seleccione primero una regla o una categoría"},
    {"Qiv::FE::RuleEditCommand", "Teach rule", "Enseñar regla"},
    {"Qiv::FE::RuleTreeActions", "Undo", "Deshacer"},
    {"Qiv::FE::RuleTreeActions", "Undo changes", "Deshacer cambios"},
    {"Qiv::FE::RuleTreeActions", "Undo: %1", "Deshacer: %1"},
    {"ConversationEntryDialog", "A rule answered", "Respondió una regla"},
    {"ConversationEntryDialog", "Date and time:", "Fecha y hora:"},
    {"ConversationEntryDialog", "Exchange with %1", "Intercambio con %1"},
    {"ConversationEntryDialog", "From:", "De:"},
    {"ConversationEntryDialog", "Message:", "Mensaje:"},
    {"ConversationEntryDialog", "No rule matched, so an evasive reply answered",
        "Ninguna regla coincidió, así que respondió una respuesta evasiva"},
    {"ConversationEntryDialog", "The knowledge set answered", "Respondió el conocimiento"},
    {"ConversationEntryDialog", "Response:", "Respuesta:"},
    {"ConversationEntryDialog", "Status:", "Estado:"},
    {"Qiv::FE::MainWindowHost", "Folder not opened", "Carpeta no abierta"},
    {"Qiv::FE::AboutBox", "About Chatbot", "Acerca de Chatbot"},
    {"Qiv::FE::AboutBox",
        "<h3>Chatbot %1</h3><p>Build a rule-based chatbot, try it and put it on a chat "
        "account.</p><p>Licence: %2</p><p>Libraries: %3</p>",
        "<h3>Chatbot %1</h3><p>Cree un chatbot con reglas, pruébelo y póngalo en una cuenta de "
        "chat.</p><p>Licencia: %2</p><p>Bibliotecas: %3</p>"},
    {"Qiv::App::WorkFolder", "'%1' is a file, not a folder.",
        "'%1' es un archivo, no una carpeta."},
    {"Qiv::App::WorkFolder", "The folder '%1' could not be created.",
        "No se pudo crear la carpeta '%1'."},
    {"Qiv::App::WorkFolder", "The folder '%1' cannot be written to.",
        "No se puede escribir en la carpeta '%1'."},
    {"Qiv::App::WorkFolder", "The folder '%1' could not be opened.",
        "No se pudo abrir la carpeta '%1'."},
    {"Qiv::App::CommandLine",
        "Work in DIR (created if missing): the rules, the conversation log and the interpreter's "
        "trace are kept there.",
        "Trabajar en CARPETA (se crea si no existe): allí se guardan las reglas, el registro de "
        "conversaciones y la traza del intérprete."},
    {"Qiv::App::CommandLine", "DIR", "CARPETA"},
    {"Qiv::App::CommandLine",
        "Work in the folder used last, the first time in the user's data folder (%1), as the "
        "program does when started from the application menu.",
        "Trabajar en la carpeta usada por última vez, la primera vez en la carpeta de datos del "
        "usuario (%1), como cuando se inicia el programa desde el menú de aplicaciones."},
    {"Qiv::App::CommandLine",
        "Builds a rule-based chatbot, tries it and answers on an XMPP account. Without options it "
        "works in the current directory.",
        "Crea un chatbot con reglas, lo prueba y responde en una cuenta XMPP. Sin opciones trabaja "
        "en la carpeta actual."},
    {"Qiv::App::CommandLine", "Unexpected argument '%1'.", "Argumento inesperado '%1'."},
    {"Qiv::App::CommandLine", "--workdir and --%1 name two different folders; give only one.",
        "--workdir y --%1 indican dos carpetas distintas; indique solo una."},
    {"Qiv::App::CommandLine",
        "Run the chatbot without a window: answer on the chat account of the settings, with the "
        "rules in the working folder, until stopped (SIGTERM or SIGINT).",
        "Ejecutar el chatbot sin ventana: responder en la cuenta de chat de la configuración, con "
        "las reglas de la carpeta de trabajo, hasta que se lo detenga (SIGTERM o SIGINT)."},
    {"Qiv::App::CommandLine",
        "With --serve: log in as ADDRESS instead of the address in the settings.",
        "Con --serve: iniciar sesión como DIRECCIÓN en lugar de la dirección de la configuración."},
    {"Qiv::App::CommandLine", "ADDRESS", "DIRECCIÓN"},
    {"Qiv::App::CommandLine",
        "With --serve: connect to HOST (or HOST:PORT) instead of the server in the settings; an "
        "empty one finds the server from the address.",
        "Con --serve: conectarse a SERVIDOR (o SERVIDOR:PUERTO) en lugar del servidor de la "
        "configuración; uno vacío busca el servidor a partir de la dirección."},
    {"Qiv::App::CommandLine", "HOST", "SERVIDOR"},
    {"Qiv::App::CommandLine",
        "With --serve: read the settings kept under DIR (as under XDG_CONFIG_HOME) instead of the "
        "user's settings.",
        "Con --serve: leer la configuración guardada en CARPETA (como en XDG_CONFIG_HOME) en lugar "
        "de la configuración del usuario."},
    {"Qiv::App::CommandLine",
        "With --serve: read the password from FILE, which only its owner may read. Without it the "
        "password comes from the variable CHATBOT_PASSWORD, or from the keyring entry the window "
        "stored.",
        "Con --serve: leer la contraseña de ARCHIVO, que solo su dueño puede leer. Sin esta opción "
        "la contraseña se toma de la variable CHATBOT_PASSWORD o de la entrada del llavero que "
        "guardó la ventana."},
    {"Qiv::App::CommandLine", "FILE", "ARCHIVO"},
    {"Qiv::App::CommandLine", "--%1 needs a value.", "--%1 necesita un valor."},
    {"Qiv::App::CommandLine", "--%1 is only used with --serve.", "--%1 solo se usa con --serve."},
    {"Qiv::Service::ChatService",
        "No chat account: connect once from the window's \"Connect with chat\" tab, give the "
        "address with --account, or serve only the web chat with --web.",
        "No hay cuenta de chat: conéctese una vez desde la pestaña \"Conectar con chat\" de la "
        "ventana, indique la dirección con --account o sirva solo el chat web con --web."},
    {"Qiv::App::CommandLine", "--%1 is only used with --web.", "--%1 solo se usa con --web."},
    {"Qiv::CA::Chatbot", "the port is already in use", "el puerto ya está en uso"},
    {"Qiv::FE::WebChatPanel", "Web chat", "Chat web"},
    {"Qiv::FE::WebChatPanel", "Serving at %1. Visitors connected now: %2.",
        "Sirviendo en %1. Visitantes conectados ahora: %2."},
    {"Qiv::FE::WebChatPanel", "Copy the line for your site", "Copiar la línea para su sitio"},
    {"Qiv::Service::ChatService", "The rules in '%1' could not be read; nothing to answer with.",
        "No se pudieron leer las reglas de '%1'; no hay con qué responder."},
    {"Qiv::Service::ChatService", "No '%1' here: answering with the built-in rules.",
        "No hay '%1' aquí: se responde con las reglas incorporadas."},
    {"Qiv::FE::MainWindow", "Replace unreadable rules", "Reemplazar reglas ilegibles"},
    {"Qiv::FE::MainWindow",
        "No copy of '%0' could be kept: the file cannot be read (look at its owner and "
        "permissions).\nDo you want to replace it without a copy? The rules in it would be lost.",
        "No se pudo conservar una copia de '%0': el archivo no se puede leer (revise su "
        "propietario y sus permisos).\n¿Desea reemplazarlo sin copia? Las reglas que contiene se "
        "perderían."},
    {"Qiv::Service::ChatService", "Rules reloaded from '%1'.", "Reglas recargadas desde '%1'."},
    {"Qiv::Service::ChatService",
        "The rules in '%1' could not be read; the previous rules keep answering.",
        "No se pudieron leer las reglas de '%1'; siguen respondiendo las reglas anteriores."},
    {"Qiv::Service::PasswordSource", "The password file '%1' is not a regular file.",
        "El archivo de contraseña '%1' no es un archivo común."},
    {"Qiv::Service::PasswordSource",
        "The first line of the password file '%1' is longer than %2 bytes.",
        "La primera línea del archivo de contraseña '%1' tiene más de %2 bytes."},
    {"Qiv::Service::PasswordSource", "The password file '%1' does not exist.",
        "El archivo de contraseña '%1' no existe."},
    {"Qiv::Service::PasswordSource",
        "The password file '%1' may be read or changed by others than its owner; make it private "
        "first (chmod 600).",
        "El archivo de contraseña '%1' puede ser leído o cambiado por otros además de su dueño; "
        "hágalo privado primero (chmod 600)."},
    {"Qiv::Service::PasswordSource", "The password file '%1' could not be read.",
        "No se pudo leer el archivo de contraseña '%1'."},
    {"Qiv::Service::PasswordSource", "The password file '%1' is empty.",
        "El archivo de contraseña '%1' está vacío."},
    {"Qiv::Service::PasswordSource", "the keyring holds no password for this account",
        "el llavero no guarda ninguna contraseña para esta cuenta"},
    {"Qiv::Service::PasswordSource", "the keyring could not be read: %1",
        "no se pudo leer el llavero: %1"},
    {"Qiv::Service::PasswordSource",
        "No password: %1. Give it with --password-file FILE or in the variable %2.",
        "No hay contraseña: %1. Indíquela con --password-file ARCHIVO o en la variable %2."},
    {"Qiv::BE::CoreApp", "Rules", "Reglas"},
    {"QObject", "Sorry, I don't understand that", "Lo siento, no entiendo eso"},
    {"QObject", "else", "De lo contrario"},
    {"QObject", "if", "Si"},
    {"MainWindow", "Knowledge", "Conocimiento"},
    {"MainWindow", "Import AIML...", "Importar AIML..."},
    {"MainWindow", "Export as AIML...", "Exportar como AIML..."},
    {"MainWindow", "Add AIML files...", "Agregar archivos AIML..."},
    {"MainWindow", "Add an AIML folder...", "Agregar una carpeta AIML..."},
    {"MainWindow", "Remove the knowledge set", "Quitar el conocimiento"},
    {"MainWindow", "Bot properties...", "Propiedades del bot..."},
    {"Qiv::FE::RuleEditorPanel",
        "AIML category, taught as written:", "Categoría AIML, enseñada tal como está escrita:"},
    {"Qiv::FE::TestChatPanel", "Answered by the knowledge set, pattern: %1",
        "Respondió el conocimiento, patrón: %1"},
    {"Qiv::FE::AimlFiles", "Import AIML", "Importar AIML"},
    {"Qiv::FE::AimlFiles", "AIML files (*.aiml);;All files (*)",
        "Archivos AIML (*.aiml);;Todos los archivos (*)"},
    {"Qiv::FE::AimlFiles", "Nothing was imported.\n%1", "No se importó nada.\n%1"},
    {"Qiv::FE::AimlFiles", "Export as AIML", "Exportar como AIML"},
    {"Qiv::FE::AimlFiles", "AIML files (*.aiml)", "Archivos AIML (*.aiml)"},
    {"Qiv::FE::AimlFiles", "The rules could not be written to '%1'.",
        "Las reglas no se pudieron escribir en '%1'."},
    {"Qiv::FE::AimlFiles",
        "These rules were left out because their variables or conditions are not written "
        "correctly:\n%1",
        "Estas reglas se dejaron afuera porque sus variables o condiciones no están bien "
        "escritas:\n%1"},
    {"Qiv::FE::KnowledgeActions", "Add AIML files", "Agregar archivos AIML"},
    {"Qiv::FE::KnowledgeActions", "Add an AIML folder", "Agregar una carpeta AIML"},
    {"Qiv::FE::KnowledgeActions", "Loading the knowledge set...", "Cargando el conocimiento..."},
    {"Qiv::FE::KnowledgeActions", "No knowledge set", "Sin conocimiento"},
    {"Qiv::FE::KnowledgeActions", "Knowledge set: %1 files, %2 categories",
        "Conocimiento: %1 archivos, %2 categorías"},
    {"Qiv::FE::KnowledgeActions", "Knowledge set", "Conocimiento"},
    {"Qiv::FE::KnowledgeActions", "These files could not be read as AIML and were left out:\n%1", "Estos archivos no se pudieron leer como AIML y se dejaron afuera:\n%1"},
    {"Qiv::FE::AimlFiles", "These files were left out; the others were imported.\n%1",
        "Estos archivos se dejaron afuera; los demás se importaron.\n%1"},
    {"Qiv::FE::BotPropertiesDialog", "Bot properties", "Propiedades del bot"},
    {"Qiv::FE::BotPropertiesDialog", "Name:", "Nombre:"},
    {"Qiv::FE::BotPropertiesDialog", "Gender:", "Género:"},
    {"Qiv::FE::BotPropertiesDialog", "Age:", "Edad:"},
    {"Qiv::FE::BotPropertiesDialog", "Location:", "Ubicación:"},
    {"Qiv::FE::BotPropertiesDialog", "Master:", "Creador:"},
    {"Qiv::FE::BotPropertiesDialog", "Property", "Propiedad"},
    {"Qiv::FE::BotPropertiesDialog", "Value", "Valor"},
    {"Qiv::FE::BotPropertiesDialog", "Add", "Agregar"},
    {"Qiv::FE::BotPropertiesDialog", "Remove", "Quitar"},
    {"Qiv::FE::KnowledgeActions", "Let the knowledge set answer everything",
        "Dejar que el conocimiento responda a todo"},
    {"Qiv::FE::KnowledgeActions",
        "When checked, the knowledge set's patterns that match any message answer instead of the "
        "evasive replies",
        "Si está marcado, los patrones del conocimiento que coinciden con cualquier mensaje "
        "responden en lugar de las respuestas evasivas"},
    {"Qiv::FE::KnowledgeActions",
        "The bot properties could not be saved in '%1'; they are used until the program ends.",
        "Las propiedades del bot no se pudieron guardar en '%1'; se usan hasta que el programa "
        "termine."},
    {"Qiv::BE::BotKnowledge",
        "The bot property '%1' is empty, and %2 rules and %3 patterns of the knowledge set show it "
        "as a blank: give it a value in Knowledge > Bot properties.",
        "La propiedad del bot '%1' está vacía, y %2 reglas y %3 patrones del conocimiento la "
        "muestran en blanco: dele un valor en Conocimiento > Propiedades del bot."},
    {"BotProperties", "%1 could not be read: %2", "No se pudo leer %1: %2"},
    {"BotProperties", "it is larger than %1 KiB", "ocupa más de %1 KiB"},
    {"BotProperties", "it does not hold names and values", "no contiene nombres y valores"},
    {"BotProperties", "it holds more than %1 properties", "contiene más de %1 propiedades"},
    {"BotProperties", "the property '%1' is not a text", "la propiedad '%1' no es un texto"},
    {"BotProperties", "the property '%1' is too long or has no name",
        "la propiedad '%1' es demasiado larga o no tiene nombre"},
    {"Qiv::FE::BotPropertiesDialog", "Read by", "Leída por"},
    {"Qiv::FE::BotPropertiesDialog", "%1 rules, %2 knowledge patterns",
        "%1 reglas, %2 patrones del conocimiento"},
    {"Qiv::FE::BotPropertiesDialog", "Empty: the answers that read it show a blank in its place",
        "Vacía: las respuestas que la leen muestran un blanco en su lugar"},
    {"Qiv::FE::BotPropertiesDialog", "Other properties:", "Otras propiedades:"},
    {"Qiv::FE::BotPropertiesDialog", "The property name '%1' is not valid: use only letters, digits and underscores, without blanks.", "El nombre de propiedad '%1' no es válido: use solo letras, dígitos y guiones bajos, sin espacios."},
    {"Qiv::FE::BotPropertiesDialog", "The property '%1' is given twice.", "La propiedad '%1' está dos veces."},
    {"Qiv::BE::AimlSourceTexts", "%1 cannot be read: %2", "%1 no se puede leer: %2"},
    {"Qiv::BE::AimlSourceTexts", "%1: %2", "%1: %2"},
    {"Qiv::BE::AimlSourceTexts", "it is not a file (a folder, a pipe or a device)",
        "no es un archivo (es una carpeta, una tubería o un dispositivo)"},
    {"Qiv::BE::AimlSourceTexts", "it is larger than %1 MB", "ocupa más de %1 MB"},
    {"Qiv::BE::AimlSourceTexts", "it declares XML entities, which are not accepted",
        "declara entidades XML, que no se aceptan"},
    {"Qiv::BE::AimlSourceTexts", "its elements are nested deeper than %1 levels",
        "sus elementos están anidados a más de %1 niveles"},
    {"Qiv::BE::AimlSourceTexts", "it has more than %1 elements", "tiene más de %1 elementos"},
    {"Qiv::BE::AimlImport", "%1, line %2: %3", "%1, línea %2: %3"},
    {"Qiv::BE::AimlImport", "%1, line %2: this is not an AIML file (its root element is \"%3\")",
        "%1, línea %2: no es un archivo AIML (su elemento raíz es \"%3\")"},
    {"ChatAccountPanel", " Other XMPP account", " Otra cuenta XMPP"},
    {"ChatAccountPanel", "Server (optional):", "Servidor (opcional):"},
    {"ChatAccountPanel", "Remember password", "Recordar contraseña"},
    {"Qiv::CA::Chatbot", "wrong user name or password", "usuario o contraseña incorrectos"},
    {"Qiv::CA::Chatbot", "server not found", "servidor no encontrado"},
    {"Qiv::CA::Chatbot", "server not reachable", "servidor no alcanzable"},
    {"Qiv::CA::Chatbot", "certificate not trusted", "certificado no confiable"},
    {"Qiv::CA::Chatbot", "certificate changed", "el certificado cambió"},
    {"Qiv::CA::Chatbot", "the server offers no encryption", "el servidor no ofrece cifrado"},
    {"Qiv::CA::Chatbot", "no answer from the server", "sin respuesta del servidor"},
    {"AnswerExplanation", "No rule matched, so the knowledge set answered.",
        "Ninguna regla coincidió, así que respondió el conocimiento."},
    {"AnswerExplanation", "Its pattern: %1", "Su patrón: %1"},
    {"Qiv::CA::Chatbot", "the account logged in elsewhere",
        "la cuenta inició sesión en otro lugar"},
    {"Qiv::CA::Chatbot", "invalid address or server", "dirección o servidor inválidos"},
    {"Qiv::CA::Chatbot", "the server sent a message larger than allowed",
        "el servidor envió un mensaje más grande de lo permitido"},
    {"Qiv::CA::Chatbot", "the server sent a message nested deeper than allowed",
        "el servidor envió un mensaje anidado más de lo permitido"},
    {"Qiv::CA::Chatbot", "the server sent a message with too many attributes",
        "el servidor envió un mensaje con demasiados atributos"},
    {"Qiv::CA::Chatbot", "the server sent a document type declaration",
        "el servidor envió una declaración de tipo de documento"},
    {"Qiv::CA::Chatbot", "the server sent data that could not be read",
        "el servidor envió datos que no se pudieron leer"},
    {"Qiv::CA::RateLimiter",
        "You are writing faster than I can answer. Please wait a moment before writing again.",
        "Usted escribe más rápido de lo que puedo responder. Por favor, espere un momento antes de volver a escribir."},
    {"Qiv::FE::ChatAccountPanel", "Reconnecting...", "Reconectando..."},
    {"Qiv::FE::ChatAccountPanel", "Reconnecting... (the chatbot cut the connection: %1)",
        "Reconectando... (el chatbot cortó la conexión: %1)"},
    {"Qiv::FE::ChatAccountPanel", "Invalid address", "Dirección inválida"},
    {"Qiv::FE::ChatAccountPanel",
        "Please write the address of the XMPP account as user@domain, for example bot@example.org.",
        "Escriba la dirección de la cuenta XMPP como usuario@dominio, por ejemplo "
        "bot@example.org."},
    {"Qiv::FE::ChatAccountPanel", "Invalid server", "Servidor inválido"},
    {"Qiv::FE::ChatAccountPanel",
        "Please write the server as host or host:port, for example xmpp.example.org:5222, or leave "
        "it empty to find it from the address.",
        "Escriba el servidor como host o host:puerto, por ejemplo xmpp.example.org:5222, o déjelo "
        "vacío para encontrarlo a partir de la dirección."},
    {"Qiv::FE::ChatAccountPanel", "Certificate changed", "Certificado cambiado"},
    {"Qiv::FE::ChatAccountPanel",
        "The server of %1 presented a different certificate from the one you trusted, so the "
        "connection was refused. Someone may be intercepting the connection, or the server's "
        "certificate was replaced.\n\nTrusted fingerprint (SHA-256):\n%2\nPresented fingerprint "
        "(SHA-256):\n%3\n\n%4\n\nTrust the new certificate instead? Answer Yes only if the "
        "server's administrator confirms the change.",
        "El servidor de %1 presentó un certificado distinto del que usted aceptó, así que la "
        "conexión fue rechazada. Alguien podría estar interceptando la conexión, o el certificado "
        "del servidor fue reemplazado.\n\nHuella aceptada (SHA-256):\n%2\nHuella presentada "
        "(SHA-256):\n%3\n\n%4\n\n¿Confiar en el nuevo certificado? Responda Sí solo si el "
        "administrador del servidor confirma el cambio."},
    {"Qiv::FE::ChatAccountPanel", "Untrusted certificate", "Certificado no confiable"},
    {"Qiv::FE::ChatAccountPanel",
        "The server of %1 presented a certificate that no trusted authority vouches "
        "for.\n\n%2\nFingerprint (SHA-256):\n%3\n\nCompare the fingerprint with the one the "
        "server's administrator gives you. Trust this certificate for %1?",
        "El servidor de %1 presentó un certificado que ninguna autoridad de confianza "
        "respalda.\n\n%2\nHuella (SHA-256):\n%3\n\nCompare la huella con la que le dé el "
        "administrador del servidor. ¿Confiar en este certificado para %1?"},
    {"Qiv::FE::ChatAccountPanel", "Subject: %1\nIssuer: %2\nValid from %3 to %4",
        "Sujeto: %1\nEmisor: %2\nVálido desde %3 hasta %4"},
    {"Qiv::FE::ChatAccountPanel", "user@domain", "usuario@dominio"},
    {"Qiv::FE::ChatAccountPanel", "host or host:port", "host o host:puerto"},
    {"Qiv::FE::ChatAccountPanel", "Looking for the desktop's keyring...",
        "Buscando el llavero del escritorio..."},
    {"Qiv::FE::ChatAccountPanel", "Keeps the password in the desktop's keyring, never in a file.",
        "Guarda la contraseña en el llavero del escritorio, nunca en un archivo."},
    {"Qiv::FE::ChatAccountPanel",
        "No keyring found (such as GNOME Keyring or KWallet), so the password cannot be "
        "remembered.",
        "No se encontró ningún llavero (como GNOME Keyring o KWallet), así que la contraseña no "
        "se puede recordar."},
    {"Qiv::FE::MainWindow", "Quit", "Salir"},
    {"Qiv::FE::MainWindow",
        "The chatbot is connected to the chat and answers the people who write to it. Closing the "
        "window disconnects it.\nDisconnect and quit?",
        "El chatbot está conectado al chat y responde a quienes le escriben. Cerrar la ventana lo "
        "desconecta.\n¿Desconectar y salir?"},
    {"MainWindow", "Save", "Guardar"},
    {"MainWindow", "Quit", "Salir"},
    {"Qiv::FE::MainWindow", "Unsaved changes found", "Cambios sin guardar encontrados"},
    {"Qiv::FE::MainWindow",
        "The rules were changed and not saved the last time the program ran.\nDo you want to "
        "restore those changes?",
        "Las reglas se cambiaron y no se guardaron la última vez que se usó el programa.\n¿Desea "
        "recuperar esos cambios?"},
    {"Qiv::FE::MainWindow", "Changes not restored", "Cambios no recuperados"},
    {"Qiv::FE::MainWindow", "The unsaved changes in '%0' could not be read.",
        "No se pudieron leer los cambios sin guardar de '%0'."},
    {"Qiv::FE::MainWindow",
        "The conversation log cannot be written: the exchanges are kept and written as soon as it "
        "can be.",
        "No se puede escribir el registro de conversaciones: los mensajes se conservan y se "
        "escribirán en cuanto se pueda."},
    {"Qiv::FE::MainWindow",
        "The rules could not be saved in '%0'.\nThe file keeps its previous contents and your "
        "changes are still here.",
        "No se pudieron guardar las reglas en '%0'.\nEl archivo conserva su contenido anterior y "
        "sus cambios siguen aquí."},
    {"Qiv::FE::MainWindow", "Rules saved in '%0'", "Reglas guardadas en '%0'"},
    {"Qiv::FE::MainWindow", "The unsaved changes could not be copied to '%0'",
        "No se pudieron copiar los cambios sin guardar en '%0'"},
    {"Qiv::FE::MainWindow",
        "The chatbot is connected to the chat and answers the people who write to it. Opening "
        "another folder disconnects it.\nDisconnect and open the folder?",
        "El chatbot está conectado al chat y responde a quienes le escriben. Abrir otra carpeta lo "
        "desconecta.\n¿Desconectar y abrir la carpeta?"},
    {"Qiv::FE::MainWindow", "Problems", "Problemas"},
    {"Qiv::FE::MainWindow", "Problems (%1)", "Problemas (%1)"},
    {"Qiv::FE::MainWindow", "Help", "Ayuda"},
    {"Qiv::FE::RuleEditorPanel", "Rule syntax", "Sintaxis de las reglas"},
    {"Qiv::FE::RuleEditorPanel", "How to write inputs and replies",
        "Cómo escribir entradas y respuestas"},
    {"Qiv::FE::RuleEditorPanel",
        "<h3>How to write rules</h3><p><b>*</b> stands for one or more words: <code>what is "
        "*</code> matches \"what is your name\", but not \"what is\" alone; add <code>what "
        "is</code> as a variant for that.</p><p><b>[variable]</b> in an input keeps the words "
        "written at its place: <code>my name is [name]</code>. In a reply, <code>[name]</code> "
        "says them back: <code>Hello [name]!</code>. A variable name has only letters without "
        "accents and \"_\", and an input may keep one variable.</p><p><b>Conditions</b> choose the "
        "reply by a variable's value:<br/><code>{if [name] = Ana} Hi Ana! {else} Who are "
        "you?</code><br/>or, without the other case: <code>{if [name] = Ana} Hi "
        "Ana!</code><br/>The Spanish keywords work as well: <code>{si [name] = Ana} Hola Ana {de "
        "lo contrario} Hola</code>. The value may be <code>*</code> (any word).</p><p>Letter case, "
        "accents, punctuation and symbols are ignored when matching. After teaching, the Problems "
        "tab lists what keeps a rule from answering.</p>",
        "<h3>Cómo escribir reglas</h3><p><b>*</b> reemplaza una o más palabras: <code>cual es tu "
        "*</code> coincide con \"cual es tu nombre\", pero no con \"cual es tu\" solo; para eso "
        "agregue <code>cual es tu</code> como variante.</p><p><b>[variable]</b> en una entrada "
        "guarda las palabras escritas en su lugar: <code>me llamo [nombre]</code>. En una "
        "respuesta, <code>[nombre]</code> las repite: <code>¡Hola [nombre]!</code>. El nombre de "
        "una variable solo tiene letras sin acentos y \"_\", y una entrada puede guardar una sola "
        "variable.</p><p><b>Las condiciones</b> eligen la respuesta según el valor de una "
        "variable:<br/><code>{si [nombre] = Ana} ¡Hola Ana! {de lo contrario} ¿Quién es "
        "usted?</code><br/>o, sin el otro caso: <code>{si [nombre] = Ana} ¡Hola "
        "Ana!</code><br/>También sirven las palabras en inglés: <code>{if [nombre] = Ana} Hola Ana "
        "{else} Hola</code>. El valor puede ser <code>*</code> (cualquier palabra).</p><p>Al "
        "comparar se ignoran las mayúsculas, los acentos, la puntuación y los símbolos. Después de "
        "enseñar, la pestaña Problemas muestra lo que impide responder a una regla.</p>"},
    {"RuleChecker", "The rule has no input, so nothing can match it.",
        "La regla no tiene entrada, así que nada puede coincidir con ella."},
    {"RuleChecker",
        "In the input %1, [%2] is not a variable: a variable name may only hold letters without "
        "accents and \"_\". The input only matches someone writing that word.",
        "En la entrada %1, [%2] no es una variable: el nombre de una variable solo puede tener "
        "letras sin acentos y \"_\". La entrada solo coincide si alguien escribe esa palabra."},
    {"RuleChecker",
        "The input %1 has two variables, but an input may capture only one; the rule is never "
        "taught.",
        "La entrada %1 tiene dos variables, pero una entrada solo puede capturar una; la regla "
        "nunca se enseña."},
    {"RuleChecker",
        "The input %1 captures [%2], but another input of the rule captures [%3]; a rule may "
        "capture only one variable, so it is never taught.",
        "La entrada %1 captura [%2], pero otra entrada de la regla captura [%3]; una regla solo "
        "puede capturar una variable, así que nunca se enseña."},
    {"RuleChecker",
        "The input %1 has no letters or digits; punctuation and symbols are ignored when matching, "
        "so nothing can match it.",
        "La entrada %1 no tiene letras ni números; al comparar se ignoran la puntuación y los "
        "símbolos, así que nada puede coincidir con ella."},
    {"RuleChecker", "The rule has no reply: when it matches, the chatbot answers nothing.",
        "La regla no tiene respuesta: cuando coincide, el chatbot no contesta nada."},
    {"RuleChecker", "The reply %1 uses [%2], but no rule captures it, so it is always empty.",
        "La respuesta %1 usa [%2], pero ninguna regla la captura, así que siempre está vacía."},
    {"RuleChecker",
        "The reply %1 uses [%2], which no input of this rule captures; it holds what the rule %3 "
        "captured last, or nothing.",
        "La respuesta %1 usa [%2], que ninguna entrada de esta regla captura; tiene lo último que "
        "capturó la regla %3, o nada."},
    {"RuleChecker",
        "The reply %1 opens a condition that cannot be read, so it is sent as written. Write it as "
        "{%2 [name] = value} text {%3} other text.",
        "La respuesta %1 abre una condición que no se puede leer, así que se envía tal cual. "
        "Escríbala así: {%2 [nombre] = valor} texto {%3} otro texto."},
    {"RuleChecker",
        "In the reply %1, the text before the condition is never said: the condition takes the "
        "place of the whole reply.",
        "En la respuesta %1, el texto anterior a la condición nunca se dice: la condición "
        "reemplaza a toda la respuesta."},
    {"RuleChecker",
        "In the reply %1, the text from %2 on is never said: only the first condition of a reply "
        "is used, and {%3} needs a text after it.",
        "En la respuesta %1, el texto desde %2 nunca se dice: solo se usa la primera condición de "
        "una respuesta, y {%3} necesita un texto después."},
    {"RuleChecker",
        "In the reply %1, [%2] always holds at least one word here, so the text after {%3} is "
        "never said.",
        "En la respuesta %1, [%2] siempre tiene al menos una palabra aquí, así que el texto "
        "después de {%3} nunca se dice."},
    {"RuleChecker",
        "In the reply %1, [%2] is never empty here, so the text for an empty value is never said.",
        "En la respuesta %1, [%2] nunca está vacía aquí, así que el texto para un valor vacío "
        "nunca se dice."},
    {"RuleChecker",
        "The input %1 is also an input of the rule %2, which is the one that answers it; this rule "
        "never does.",
        "La entrada %1 también es una entrada de la regla %2, que es la que la responde; esta "
        "regla nunca lo hace."},
    {"Qiv::FE::RuleProblemsWidget", "No problems found in the rules.",
        "No se encontraron problemas en las reglas."},
    {"Qiv::FE::WildcardHintWidget",
        "\"%1\" needs at least one word in place of \"*\", so it does not match \"%2\" alone.",
        "\"%1\" necesita al menos una palabra en lugar de \"*\", así que no coincide con \"%2\" "
        "solo."},
    {"Qiv::FE::WildcardHintWidget", "Add \"%1\" as a variant", "Agregar \"%1\" como variante"},
    {"AnswerExplanation", "Rule: %1", "Regla: %1"},
    {"AnswerExplanation", "Matched its main input %1", "Coincidió con su entrada principal %1"},
    {"AnswerExplanation", "Matched its variant %1 (number %2)",
        "Coincidió con su variante %1 (número %2)"},
    {"AnswerExplanation", "Wildcard %1 took %2", "Comodín %1 tomó %2"},
    {"AnswerExplanation", "Variable [%1] holds %2", "La variable [%1] vale %2"},
    {"AnswerExplanation", "No rule matched, so an evasive reply answered.",
        "Ninguna regla coincidió, así que respondió una respuesta evasiva."},
    {"AnswerExplanation", "No rule shares a word with the message.",
        "Ninguna regla comparte una palabra con el mensaje."},
    {"AnswerExplanation", "The rules that came closest:", "Las reglas más parecidas:"},
    {"AnswerExplanation", "The reply could not be told apart.",
        "No se pudo saber qué respuesta se eligió."},
    {"AnswerExplanation", "Reply: %1", "Respuesta: %1"},
    {"AnswerExplanation", "Reply %1 of %2 chosen: %3", "Respuesta %1 de %2 elegida: %3"},
};

} // namespace

// QtTest runs the private slots in the order of their declaration, with initTestCase() first and
// cleanupTestCase() last. A slot whose name ends in _data is not a test: it runs ahead of the slot
// it is named after and fills the table whose rows that test then goes through one by one.
// Renaming one of such a pair means renaming the other, or the test finds no data to fetch.
class TestCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyMessageIsTranslated_data();
    void everyMessageIsTranslated();
    void spanishSpeaksInOneRegister_data();
    void spanishSpeaksInOneRegister();
    void countsAreSpanishInTheirNumber_data();
    void countsAreSpanishInTheirNumber();
    void textsWithoutEntryStayEnglish_data();
    void textsWithoutEntryStayEnglish();
    void iconsAreUncompressedRgbaPngsOfTheirSize_data();
    void iconsAreUncompressedRgbaPngsOfTheirSize();
    void catalogueIsStoredUncompressed();
    void toolkitTextsFollowTheLanguage_data();
    void toolkitTextsFollowTheLanguage();

private:
    // Shared by the tests that look up Spanish texts. The application keeps only a pointer to an
    // installed translator, so this is a member, living as long as the test object, and not a
    // local of initTestCase(). Between tests it has to be installed: a test that removes it must
    // put it back.
    QTranslator m_translator;
};

// Runs once, before the tests. If either check fails, QtTest runs none of the test functions,
// which spares one failure for each row of the table.
void TestCatalogue::initTestCase()
{
    // load() tries the name with ".qm" added, so the suffix can be left out.
    QVERIFY(m_translator.load(QStringLiteral(":/strings/strings_es")));
    // From here on QCoreApplication::translate() consults the catalogue. Loading has to come
    // first, because a translator without contents has nothing to offer. Installing does not pass
    // ownership: the object stays with this class.
    QVERIFY(QCoreApplication::installTranslator(&m_translator));
}

// Takes the translator out of the application while both still exist; the test object, and
// m_translator with it, is destroyed only after this slot has run.
void TestCatalogue::cleanupTestCase()
{
    QCoreApplication::removeTranslator(&m_translator);
}

// Turns the table into rows, so that each message is a test run of its own: a wrong translation is
// reported under its own name and does not keep the messages after it from being checked.
void TestCatalogue::everyMessageIsTranslated_data()
{
    // The columns have to exist before the first row is added. Their names and types must match
    // the QFETCH lines of the test, and the values of a row are streamed in this same order.
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("translation");

    // The bytes of the whole array divided by the bytes of one element give the number of rows, so
    // a row lost by accident does not pass unnoticed. Adding or dropping one on purpose means
    // changing the number here as well. On a mismatch QCOMPARE leaves the function before any row
    // is added. The cast is there because both sides must have one type, and sizeof yields an
    // unsigned one.
    QCOMPARE(int(sizeof(Catalogue) / sizeof(Catalogue[0])), 329);
    for (const Message &message : Catalogue) {
        // addRow() formats the name as printf does. The texts go in as arguments and not as the
        // format, so a "%1" within them is copied and not interpreted. The context is part of the
        // name because the source alone is not unique: "Answers" gives the rows
        // "Qiv::FE::RuleTreeModel: Answers" and "Qiv::FE::RuleUsageView: Answers".
        QTest::addRow("%s: %s", message.context, message.source)
            << QString::fromLatin1(message.context) << QString::fromUtf8(message.source)
            << QString::fromUtf8(message.translation);
    }
}

// Asks the application and not m_translator directly, so a lookup takes the way that texts given
// to tr() take: through the installed translators, the newest first. When none of them has the
// pair, translate() gives back the source, so a missing entry shows up as English where Spanish
// was expected. "MainWindow" with "Teach", for example, must give "Enseñar", and would give
// "Teach" if the entry were gone.
void TestCatalogue::everyMessageIsTranslated()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, translation);

    // translate() takes C strings. The byte arrays made here are temporaries that last until the
    // full expression has been evaluated, so the pointers from constData() are valid during the
    // call; a pointer stored in a variable for a later statement would not be. The two encodings
    // are the reverse of those used when the rows were built.
    QCOMPARE(
        QCoreApplication::translate(context.toLatin1().constData(), source.toUtf8().constData()),
        translation);
}

// Feeds the table to the next test with its Spanish side only, because that test reads the
// expected texts and does not consult the translator. What ties its result to the catalogue is
// everyMessageIsTranslated(), which compares these same texts with what is stored there.
void TestCatalogue::spanishSpeaksInOneRegister_data()
{
    QTest::addColumn<QString>("translation");

    for (const Message &message : Catalogue) {
        // The names are built as in everyMessageIsTranslated_data(), so a message that fails both
        // tests is reported under one name.
        QTest::addRow("%s: %s", message.context, message.source)
            << QString::fromUtf8(message.translation);
    }
}

/// Usted throughout, never tú or vos, and questions and exclamations opened as Spanish
/// opens them.
void TestCatalogue::spanishSpeaksInOneRegister()
{
    QFETCH(QString, translation);

    // Words of the familiar address, found only as whole words, so "tu" does not turn up inside
    // "puntuación". Two entries are pairs because the first word alone is proper here: "Guardar
    // como prueba" and "Si el usuario escribe:" must pass, while "prueba tu" and "escribe reglas"
    // must not. Case is ignored, so a word that opens a sentence counts too. With Unicode
    // properties \b takes ñ and accented letters for letters; without them "te" would be found in
    // "teórico". Being static, the pattern is built once for all rows.
    static const QRegularExpression familiar(QStringLiteral(
        "\\b(tu|tus|te|ti|vos|sos|deseas|quieres|querés|puedes|podés|tienes|tenés|prueba tu|"
        "pruébalo|ponlo|escribe reglas)\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    // Examples of what people write to the chatbot keep their own voice.
    static const QRegularExpression examples(QStringLiteral("<code>.*?</code>|\"[^\"]*\""));
    // Works on a copy, because the counts at the end need the whole text, examples included. The
    // lazy .*? ends each example at its own closing code tag; a greedy one would run to the last
    // such tag of the text and take the prose between with it. In the rule help, "cual es tu
    // nombre" stands between quotes and is removed, so its "tu" is not held against the text
    // around it.
    QString ownVoice = translation;
    ownVoice.remove(examples);
    const QRegularExpressionMatch found = familiar.match(ownVoice);
    // captured() is the whole word or pair that matched, so the failure message names what has to
    // be reworded.
    QVERIFY2(!found.hasMatch(), qPrintable(found.captured()));
    // Compares counts and not positions: as many opening signs as closing ones. "¿Desea guardar
    // los cambios en el disco duro?" has one of each, and a text without questions has none of
    // either. U+00BF is the opening question mark, given by its code point because in UTF-8 it
    // takes two bytes and so does not fit the single char of QLatin1Char.
    QCOMPARE(translation.count(QLatin1Char('?')), translation.count(QChar(0x00BF)));
    // U+00A1 is the opening exclamation mark. The uncut text is counted, so the rule holds inside
    // the examples as well: "¡Hola [nombre]!" in the rule help adds one to each side.
    QCOMPARE(translation.count(QLatin1Char('!')), translation.count(QChar(0x00A1)));
}

// Two rows reach both forms that Spanish has: 1 takes the singular, and 5 stands for the numbers
// that take the plural. The expected texts hold the number itself, since translate() fills %n,
// unlike %1.
void TestCatalogue::countsAreSpanishInTheirNumber_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("translation");

    QTest::newRow("one") << 1 << QString::fromUtf8("El servicio de llavero no respondió en 1 segundo.");
    QTest::newRow("five") << 5 << QString::fromUtf8("El servicio de llavero no respondió en 5 segundos.");
}

// Covers a message that depends on a count. It has a test of its own because
// everyMessageIsTranslated() passes no count, and without one neither the plural form is chosen
// nor %n replaced.
void TestCatalogue::countsAreSpanishInTheirNumber()
{
    QFETCH(int, seconds);
    QFETCH(QString, translation);

    // The key is the English text as written, with "%n" and "(s)" in it; nullptr says that no
    // disambiguating comment belongs to it. The last argument does two things: the catalogue picks
    // the form by it, and its digits take the place of %n. So 1 ends in "en 1 segundo." and 5 in
    // "en 5 segundos."
    QCOMPARE(QCoreApplication::translate("Qiv::CA::PasswordKeyring",
                 "The keyring service did not answer within %n second(s).", nullptr, seconds),
        translation);
}

// Pairs of context and text for which the lookup has to come back with the English text.
void TestCatalogue::textsWithoutEntryStayEnglish_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");

    // The table lists entries under QObject, such as "if" and "else", but not this text: a known
    // context alone must not produce a translation.
    QTest::newRow("text of no entry") << "QObject"
                                      << "Syntax error: missing '}'";
    QTest::newRow("entry of another context") << "RuleInputWidget"
                                              << "Chatbot:";
    // "Teach" is an entry under MainWindow, where it becomes "Enseñar". Under a context that the
    // catalogue does not know it has to stay "Teach", which shows that the context takes part in
    // the lookup and not the text alone.
    QTest::newRow("unknown context") << "NoSuchClass"
                                     << "Teach";
}

// The counterpart of everyMessageIsTranslated(): the call is the same, but here the source itself
// is the expected result. A text without an entry is thus shown in English, and neither left blank
// nor replaced by the entry of another context.
void TestCatalogue::textsWithoutEntryStayEnglish()
{
    QFETCH(QString, context);
    QFETCH(QString, source);

    // A translator answers with a null string for a pair that it lacks. When no installed
    // translator has the pair, translate() decodes the source as UTF-8 and returns that, which is
    // why the text goes in as UTF-8 and can be compared with the original string.
    QCOMPARE(
        QCoreApplication::translate(context.toLatin1().constData(), source.toUtf8().constData()),
        source);
}

// Names each icon together with the side it must have, in pixels. The test sees only what is
// listed here, so a new icon is checked once it has a row.
void TestCatalogue::iconsAreUncompressedRgbaPngsOfTheirSize_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("size");

    // The number repeats what the name says, and the test holds the number against the image
    // itself. An undo_24x24 whose picture is 32 pixels wide therefore fails, although its name
    // looks right. Name and number have to be changed together.
    const QList<QPair<const char *, int>> icons {{"add_category_32x32", 32}, {"add_rule_32x32", 32},
        {"remove_32x32", 32}, {"undo_24x24", 24}, {"teach_rule_24x24", 24}, {"clear_32x32", 32},
        {"facebook_24x24", 24}, {"gmail_24x24", 24}, {"rule_16x16", 16}, {"category_16x16", 16},
        {"category_locked_16x16", 16}, {"match_16x16", 16}, {"no_match_16x16", 16},
        {"chatbot_16x16", 16}, {"chatbot_22x22", 22}, {"chatbot_24x24", 24}, {"chatbot_32x32", 32},
        {"chatbot_48x48", 48}, {"chatbot_64x64", 64}, {"chatbot_128x128", 128},
        {"chatbot_256x256", 256}};
    for (const auto &icon : icons) {
        // The first member serves twice, as the name of the row and as the name of the file:
        // "undo_24x24" gives the path ":/icons/undo_24x24.png" with the size 24.
        QTest::newRow(icon.first) << QStringLiteral(":/icons/%1.png").arg(QLatin1String(icon.first))
                                  << icon.second;
    }
}

// Reads the first bytes of the file by hand. No image decoder takes part, so the test sees what
// the file holds and not what a decoder would convert it to. "Uncompressed" speaks of how the
// resource is stored; the pixel data within the PNG, which has a compression of its own, is not
// looked at.
void TestCatalogue::iconsAreUncompressedRgbaPngsOfTheirSize()
{
    QFETCH(QString, path);
    QFETCH(int, size);

    // Asked of the resource and not found out from its bytes, because QFile unpacks a compressed
    // resource by itself: the header read below would look the same in both cases.
    QCOMPARE(QResource(path).compressionAlgorithm(), QResource::NoCompression);
    QFile file(path);
    // Fails for a path that names no resource, for instance after a misspelling in the list of
    // icons.
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Signature, then the header chunk: length, "IHDR", width, height, bit depth, colour type.
    const QByteArray head = file.read(26);
    // The 26 bytes are 8 of signature, 4 of chunk length, 4 of chunk type, 4 of width, 4 of
    // height, 1 of bit depth and 1 of colour type. A shorter file would leave the stream below
    // without enough to read, so the length is settled before anything is taken apart.
    QCOMPARE(head.size(), 26);
    // Eight bytes in all: 0x89, the letters PNG, a carriage return, a line feed, 0x1a and another
    // line feed. The length is passed along so that the array holds just these.
    QCOMPARE(head.left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
    // Bytes 8 to 11 hold the length of the chunk, which is not checked here; its type follows at
    // byte 12. A PNG must begin with this chunk, and that is what allows the fixed offsets used
    // from here on.
    QCOMPARE(head.mid(12, 4), QByteArray("IHDR"));
    // From byte 16 on there are 10 bytes left, exactly the two 32-bit and two 8-bit numbers read
    // below. QDataStream reads big-endian unless told otherwise, and PNG stores its numbers that
    // way: the bytes 00 00 00 20 are 32. No byte order has to be set for that reason.
    QDataStream header(head.mid(16));
    quint32 width = 0;
    quint32 height = 0;
    quint8 bitDepth = 0;
    quint8 colourType = 0;
    // The order and the types of the variables follow the layout of the header: a quint32 takes
    // four bytes and a quint8 one. Changing a type or swapping two names would shift or mix up the
    // fields without any error from the stream.
    header >> width >> height >> bitDepth >> colourType;
    // QCOMPARE wants both sides to have one type, hence the cast from quint32 to the int of the
    // column. Width and height are held against the same number, since the listed icons are
    // square.
    QCOMPARE(int(width), size);
    QCOMPARE(int(height), size);
    // Eight bits for each channel. Together with the colour type below this means four bytes for a
    // pixel: red, green, blue and alpha.
    QCOMPARE(int(bitDepth), 8);
    // In PNG, colour type 6 is red, green and blue with an alpha channel. An image with a palette
    // (3) or without alpha (2) fails, even if it looks the same on screen. The constant is a
    // quint8 so that it can be compared with colourType without a cast.
    const quint8 truecolourWithAlpha = 6;
    QCOMPARE(colourType, truecolourWithAlpha);
}

// Asks of the catalogue what the icon test asks of each icon: that it lies in the resources as it
// is, without packing. initTestCase() cannot tell, because load() copes with a packed resource
// too.
void TestCatalogue::catalogueIsStoredUncompressed()
{
    // QResource adds no suffix, unlike load() in initTestCase(), so the full file name has to be
    // written here.
    const QResource catalogue(QStringLiteral(":/strings/strings_es.qm"));
    // Settled first, so that the next check speaks of a resource that exists and not of a mistyped
    // path.
    QVERIFY(catalogue.isValid());
    QCOMPARE(catalogue.compressionAlgorithm(), QResource::NoCompression);
}

// Expected texts for each interface language. The columns cancel and yes hold texts of Qt itself
// and undo holds one of the program's, so a row tells whether both kinds follow the language.
void TestCatalogue::toolkitTextsFollowTheLanguage_data()
{
    QTest::addColumn<Qiv::App::InterfaceLanguage::Language>("language");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("undo");
    // The ampersand marks the shortcut letter of a button and belongs to the text that is looked
    // up, so the translation has one too.
    QTest::newRow("Spanish") << Qiv::App::InterfaceLanguage::Spanish << QStringLiteral("Cancelar")
                             << QStringLiteral("&Sí") << QStringLiteral("Deshacer");
    // In this row the expected texts are the sources themselves, so it fails as soon as a Spanish
    // translator is still installed.
    QTest::newRow("English") << Qiv::App::InterfaceLanguage::English << QStringLiteral("Cancel")
                             << QStringLiteral("&Yes") << QStringLiteral("Undo");
}

// Goes through a whole cycle for each row: take the shared translator out, install the catalogues
// of one language, look texts up, remove the catalogues, and put the shared translator back. The
// order matters, since the application has a single list of translators and whatever is left in it
// answers the next lookup.
void TestCatalogue::toolkitTextsFollowTheLanguage()
{
    // The program installs its catalogues as this does, in the interface language.
    QFETCH(Qiv::App::InterfaceLanguage::Language, language);
    // Left in place, the shared translator would turn "Undo" into "Deshacer" in the English row
    // too, and in the Spanish row nobody could tell which of the two had answered.
    QCoreApplication::removeTranslator(&m_translator);
    // A local object, so each language begins with a new one and the second row does not depend on
    // what the first one's object held.
    Qiv::FE::Translations translations;
    QVERIFY(translations.install(language));
    // QTEST compares with the column that its second argument names, in the current row, which is
    // why these three columns have no QFETCH. QPlatformTheme is a context of Qt's own, under which
    // the texts of its standard buttons are looked up.
    QTEST(QCoreApplication::translate("QPlatformTheme", "Cancel"), "cancel");
    QTEST(QCoreApplication::translate("QPlatformTheme", "&Yes"), "yes");
    // A text of the program. In Spanish the result must be the one that the table gives for this
    // same pair, "Deshacer".
    QTEST(QCoreApplication::translate("Qiv::FE::RuleTreeActions", "Undo"), "undo");
    // QLocale() without arguments is the default locale of the program, by which numbers and dates
    // are written when no other is named. Installing a language is thus expected to set it along
    // with the texts, so that it agrees with the interface whatever the system is set to.
    QCOMPARE(QLocale().language(),
        language == Qiv::App::InterfaceLanguage::Spanish ? QLocale::Spanish : QLocale::English);
    translations.remove();
    // The Spanish row gives this check its weight: "Cancelar" has to become "Cancel" again once
    // the catalogues are out. In the English row the text is the same before and after the
    // removal.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    // Restores what initTestCase() set up. The next row begins by removing m_translator again,
    // cleanupTestCase() does so at the end, and a test declared after this one would count on
    // finding it installed.
    QVERIFY(QCoreApplication::installTranslator(&m_translator));
}

// Supplies main(), which creates the application object before the test object, as translators are
// installed in the application, and then runs the slots. The class has Q_OBJECT in a .cpp file, so
// the output of moc for it has to be included after the class, as the next line does; without it
// the program would not link.
QTEST_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
