<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>MainWindow</name>
    <message>
        <source>Main sections</source>
        <translation>Secciones principales</translation>
    </message>
    <message>
        <source>Search rules</source>
        <translation>Buscar reglas</translation>
    </message>
    <message>
        <source>Rules</source>
        <translation>Reglas</translation>
    </message>
    <message>
        <source>Test chat and problems</source>
        <translation>Chat de prueba y problemas</translation>
    </message>
    <message>
        <source>Test conversation</source>
        <translation>Conversación de prueba</translation>
    </message>
    <message>
        <source>Add category</source>
        <translation>Agregar categoría</translation>
    </message>
    <message>
        <source>Add rule</source>
        <translation>Agregar regla</translation>
    </message>
    <message>
        <source>Category name:</source>
        <translation>Nombre de la categoría:</translation>
    </message>
    <message>
        <source>Chatbot</source>
        <translation>Chatbot</translation>
    </message>
    <message>
        <source>Chatbot replies:</source>
        <translation>El chatbot responde:</translation>
    </message>
    <message>
        <source>Clean test conversation</source>
        <translation>Limpiar conversación de prueba</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Limpiar</translation>
    </message>
    <message>
        <source>Connect with chat</source>
        <translation>Conectar con chat</translation>
    </message>
    <message>
        <source>Conversations</source>
        <translation>Conversaciones</translation>
    </message>
    <message>
        <source>Conversations held with the chatbot:</source>
        <translation>Conversaciones mantenidas con el chatbot:</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Remove rule or category</source>
        <translation>Borrar regla o categoría</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Teach</source>
        <translation>Enseñar</translation>
    </message>
    <message>
        <source>Teach rule to the chatbot</source>
        <translation>Enseñar regla al chatbot</translation>
    </message>
    <message>
        <source>Test your chatbot</source>
        <translation>Pruebe su chatbot</translation>
    </message>
    <message>
        <source>Test:</source>
        <translation>Prueba:</translation>
    </message>
    <message>
        <source>Undo changes</source>
        <translation>Deshacer cambios</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rehacer</translation>
    </message>
    <message>
        <source>Search rules (Esc clears)</source>
        <translation>Buscar reglas (Esc borra)</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Knowledge</source>
        <translation>Conocimiento</translation>
    </message>
    <message>
        <source>Import AIML...</source>
        <translation>Importar AIML...</translation>
    </message>
    <message>
        <source>Export as AIML...</source>
        <translation>Exportar como AIML...</translation>
    </message>
    <message>
        <source>Add AIML files...</source>
        <translation>Agregar archivos AIML...</translation>
    </message>
    <message>
        <source>Add an AIML folder...</source>
        <translation>Agregar una carpeta AIML...</translation>
    </message>
    <message>
        <source>Remove the knowledge set</source>
        <translation>Quitar el conocimiento</translation>
    </message>
    <message>
        <source>Bot properties...</source>
        <translation>Propiedades del bot...</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>Open folder...</source>
        <translation>Abrir carpeta...</translation>
    </message>
    <message>
        <source>About Chatbot</source>
        <translation>Acerca de Chatbot</translation>
    </message>
</context>
<context>
    <name>ChatAccountPanel</name>
    <message>
        <source> Facebook (closed)</source>
        <translation> Facebook (cerrado)</translation>
    </message>
    <message>
        <source> Gmail or Google Talk (closed)</source>
        <translation> Gmail o Google Talk (cerrado)</translation>
    </message>
    <message>
        <source>This chat service has closed; the choice is kept for the settings of earlier versions.</source>
        <translation>Este servicio de chat cerró; la opción se conserva para la configuración de versiones anteriores.</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Conectar</translation>
    </message>
    <message>
        <source>Connect with chat:</source>
        <translation>Conectar con chat:</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Conectando...</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Contraseña:</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Estado:</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>Usuario:</translation>
    </message>
    <message>
        <source> Other XMPP account</source>
        <translation> Otra cuenta XMPP</translation>
    </message>
    <message>
        <source>Server (optional):</source>
        <translation>Servidor (opcional):</translation>
    </message>
    <message>
        <source>Remember password</source>
        <translation>Recordar contraseña</translation>
    </message>
</context>
<context>
    <name>Qiv::FE::MainWindow</name>
    <message>
        <source>Blocked correspondents...</source>
        <translation>Interlocutores bloqueados...</translation>
    </message>
    <message>
        <source>Not blocked</source>
        <translation>No bloqueado</translation>
    </message>
    <message>
        <source>&apos;%1&apos; could not be blocked.
%2</source>
        <translation>No se pudo bloquear a &apos;%1&apos;.
%2</translation>
    </message>
    <message>
        <source>Replace unreadable rules</source>
        <translation>Reemplazar reglas ilegibles</translation>
    </message>
    <message>
        <source>The rules in &apos;%0&apos; could not be read when the program started.
Saving replaces that file with the rules shown here; a copy of it is kept first as &apos;%1&apos;.
Do you want to replace it?</source>
        <translation>Las reglas de &apos;%0&apos; no se pudieron leer al iniciar el programa.
Al guardar, ese archivo se reemplaza por las reglas que se muestran aquí; antes se conserva una copia como &apos;%1&apos;.
¿Desea reemplazarlo?</translation>
    </message>
    <message>
        <source>No copy of &apos;%0&apos; could be kept: the file cannot be read (look at its owner and permissions).
Do you want to replace it without a copy? The rules in it would be lost.</source>
        <translation>No se pudo conservar una copia de &apos;%0&apos;: el archivo no se puede leer (revise su propietario y sus permisos).
¿Desea reemplazarlo sin copia? Las reglas que contiene se perderían.</translation>
    </message>
    <message>
        <source>Problems</source>
        <translation>Problemas</translation>
    </message>
    <message>
        <source>Problems (%1)</source>
        <translation>Problemas (%1)</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>Changes not restored</source>
        <translation>Cambios no recuperados</translation>
    </message>
    <message>
        <source>Do you want to save the changes in your hard drive?</source>
        <translation>¿Desea guardar los cambios en el disco duro?</translation>
    </message>
    <message>
        <source>Rules saved in &apos;%0&apos;</source>
        <translation>Reglas guardadas en &apos;%0&apos;</translation>
    </message>
    <message>
        <source>Save changes</source>
        <translation>Guardar cambios</translation>
    </message>
    <message>
        <source>The conversation log cannot be written: the exchanges are kept and written as soon as it can be.</source>
        <translation>No se puede escribir el registro de conversaciones: los mensajes se conservan y se escribirán en cuanto se pueda.</translation>
    </message>
    <message>
        <source>The rule/category could not be removed because of an internalerror</source>
        <translation>La regla/categoría no se pudo borrar debido a un error interno</translation>
    </message>
    <message>
        <source>The rules could not be saved in &apos;%0&apos;.
The file keeps its previous contents and your changes are still here.</source>
        <translation>No se pudieron guardar las reglas en &apos;%0&apos;.
El archivo conserva su contenido anterior y sus cambios siguen aquí.</translation>
    </message>
    <message>
        <source>The rules were changed and not saved the last time the program ran.
Do you want to restore those changes?</source>
        <translation>Las reglas se cambiaron y no se guardaron la última vez que se usó el programa.
¿Desea recuperar esos cambios?</translation>
    </message>
    <message>
        <source>Rules not read</source>
        <translation>Reglas no leídas</translation>
    </message>
    <message>
        <source>The rules in &apos;%0&apos; could not be read.
The built-in rules are shown instead; when you save, the unreadable file is kept as &apos;%1&apos;.</source>
        <translation>Las reglas de &apos;%0&apos; no se pudieron leer.
Se muestran las reglas incorporadas; al guardar, el archivo ilegible se conserva como &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>Rules not saved</source>
        <translation>Reglas no guardadas</translation>
    </message>
    <message>
        <source>The rules could not be saved in &apos;%0&apos;.
The window stays open so that your changes are not lost.</source>
        <translation>Las reglas no se pudieron guardar en &apos;%0&apos;.
La ventana sigue abierta para que no se pierdan sus cambios.</translation>
    </message>
    <message>
        <source>Rules taught to the chatbot: %1</source>
        <translation>Reglas enseñadas al chatbot: %1</translation>
    </message>
    <message>
        <source>Folder: %1</source>
        <translation>Carpeta: %1</translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation>Abrir carpeta</translation>
    </message>
    <message>
        <source>The unsaved changes could not be copied to &apos;%0&apos;</source>
        <translation>No se pudieron copiar los cambios sin guardar en &apos;%0&apos;</translation>
    </message>
    <message>
        <source>The unsaved changes in &apos;%0&apos; could not be read.</source>
        <translation>No se pudieron leer los cambios sin guardar de &apos;%0&apos;.</translation>
    </message>
    <message>
        <source>Unsaved changes found</source>
        <translation>Cambios sin guardar encontrados</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>The chatbot is connected to the chat and answers the people who write to it. Closing the window disconnects it.
Disconnect and quit?</source>
        <translation>El chatbot está conectado al chat y responde a quienes le escriben. Cerrar la ventana lo desconecta.
¿Desconectar y salir?</translation>
    </message>
    <message>
        <source>The chatbot is connected to the chat and answers the people who write to it. Opening another folder disconnects it.
Disconnect and open the folder?</source>
        <translation>El chatbot está conectado al chat y responde a quienes le escriben. Abrir otra carpeta lo desconecta.
¿Desconectar y abrir la carpeta?</translation>
    </message>
    <message>
        <source>Tests</source>
        <translation>Pruebas</translation>
    </message>
    <message>
        <source>Save as test</source>
        <translation>Guardar como prueba</translation>
    </message>
    <message>
        <source>Keep this conversation as a test, run after every teaching</source>
        <translation>Guardar esta conversación como una prueba, que se ejecuta después de cada enseñanza</translation>
    </message>
    <message>
        <source>Write to the chatbot in the test chat first.</source>
        <translation>Primero escríbale al chatbot en el chat de prueba.</translation>
    </message>
    <message>
        <source>Unanswered questions</source>
        <translation>Preguntas sin respuesta</translation>
    </message>
</context>
<context>
    <name>QCommandLineParser</name>
    <message>
        <source>Displays help on commandline options.</source>
        <translation>Muestra la ayuda sobre las opciones de la línea de órdenes.</translation>
    </message>
    <message>
        <source>Displays help including Qt specific options.</source>
        <translation>Muestra la ayuda, incluidas las opciones propias de Qt.</translation>
    </message>
</context>
<context>
    <name>Qiv::FE::LanguageMenu</name>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ver</translation>
    </message>
    <message>
        <source>&amp;Language</source>
        <translation>&amp;Idioma</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>The window will be in English from the next start of Chatbot on.</source>
        <translation>La ventana estará en español a partir del próximo inicio de Chatbot.</translation>
    </message>
</context>
<context>
    <name>Qiv::FE::ChatAccountPanel</name>
    <message>
        <source>The server&apos;s certificate awaits your decision...</source>
        <translation>El certificado del servidor espera su decisión...</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Conectar</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Conectando...</translation>
    </message>
    <message>
        <source>Connection error</source>
        <translation>Error en la conexión</translation>
    </message>
    <message>
        <source>Connection sucessful!</source>
        <translation>¡Conexión exitosa!</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Desconectar</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Desconectado</translation>
    </message>
    <message>
        <source>Invalid username</source>
        <translation>Nombre de usuario inválido</translation>
    </message>
    <message>
        <source>Please provide a username</source>
        <translation>Por favor ingrese un nombre de usuario</translation>
    </message>
    <message>
        <source>Reconnecting...</source>
        <translation>Reconectando...</translation>
    </message>
    <message>
        <source>Reconnecting... (the chatbot cut the connection: %1)</source>
        <translation>Reconectando... (el chatbot cortó la conexión: %1)</translation>
    </message>
    <message>
        <source>Invalid address</source>
        <translation>Dirección inválida</translation>
    </message>
    <message>
        <source>Please write the address of the XMPP account as user@domain, for example bot@example.org.</source>
        <translation>Escriba la dirección de la cuenta XMPP como usuario@dominio, por ejemplo bot@example.org.</translation>
    </message>
    <message>
        <source>Invalid server</source>
        <translation>Servidor inválido</translation>
    </message>
    <message>
        <source>Please write the server as host or host:port, for example xmpp.example.org:5222, or leave it empty to find it from the address.</source>
        <translation>Escriba el servidor como host o host:puerto, por ejemplo xmpp.example.org:5222, o déjelo vacío para encontrarlo a partir de la dirección.</translation>
    </message>
    <message>
        <source>Certificate changed</source>
        <translation>Certificado cambiado</translation>
    </message>
    <message>
        <source>The server of %1 presented a different certificate from the one you trusted, so the connection was refused. Someone may be intercepting the connection, or the server&apos;s certificate was replaced.

Trusted fingerprint (SHA-256):
%2
Presented fingerprint (SHA-256):
%3

%4

Trust the new certificate instead? Answer Yes only if the server&apos;s administrator confirms the change.</source>
        <translation>El servidor de %1 presentó un certificado distinto del que usted aceptó, así que la conexión fue rechazada. Alguien podría estar interceptando la conexión, o el certificado del servidor fue reemplazado.

Huella aceptada (SHA-256):
%2
Huella presentada (SHA-256):
%3

%4

¿Confiar en el nuevo certificado? Responda Sí solo si el administrador del servidor confirma el cambio.</translation>
    </message>
    <message>
        <source>Untrusted certificate</source>
        <translation>Certificado no confiable</translation>
    </message>
    <message>
        <source>The server of %1 presented a certificate that no trusted authority vouches for.

%2
Fingerprint (SHA-256):
%3

Compare the fingerprint with the one the server&apos;s administrator gives you. Trust this certificate for %1?</source>
        <translation>El servidor de %1 presentó un certificado que ninguna autoridad de confianza respalda.

%2
Huella (SHA-256):
%3

Compare la huella con la que le dé el administrador del servidor. ¿Confiar en este certificado para %1?</translation>
    </message>
    <message>
        <source>Subject: %1
Issuer: %2
Valid from %3 to %4</source>
        <translation>Sujeto: %1
Emisor: %2
Válido desde %3 hasta %4</translation>
    </message>
    <message>
        <source>user@domain</source>
        <translation>usuario@dominio</translation>
    </message>
    <message>
        <source>host or host:port</source>
        <translation>host o host:puerto</translation>
    </message>
    <message>
        <source>Looking for the desktop&apos;s keyring...</source>
        <translation>Buscando el llavero del escritorio...</translation>
    </message>
    <message>
        <source>Keeps the password in the desktop&apos;s keyring, never in a file.</source>
        <translation>Guarda la contraseña en el llavero del escritorio, nunca en un archivo.</translation>
    </message>
    <message>
        <source>No keyring found (such as GNOME Keyring or KWallet), so the password cannot be remembered.</source>
        <translation>No se encontró ningún llavero (como GNOME Keyring o KWallet), así que la contraseña no se puede recordar.</translation>
    </message>
</context>
<context>
    <name>RuleInputWidget</name>
    <message>
        <source>If user writes:</source>
        <translation>Si el usuario escribe:</translation>
    </message>
    <message>
        <source>Or any of these variants:</source>
        <translation>O cualquiera de las variantes:</translation>
    </message>
</context>
<context>
    <name>TestConversationWidget</name>
    <message>
        <source>Chatbot: %1</source>
        <translation>Chatbot: %1</translation>
    </message>
    <message>
        <source>Chatbot:</source>
        <translation>Chatbot:</translation>
    </message>
    <message>
        <source>You:</source>
        <translation>Usted:</translation>
    </message>
</context>
<context>
    <name>ConversationHistoryWidget</name>
    <message>
        <source>%1 wrote: %2. The chatbot answered: %3</source>
        <translation>%1 escribió: %2. El chatbot respondió: %3</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <source>Response</source>
        <translation>Respuesta</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Hora</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Usuario</translation>
    </message>
    <message>
        <source>Rule</source>
        <translation>Regla</translation>
    </message>
    <message>
        <source>Knowledge set</source>
        <translation>Conjunto de conocimiento</translation>
    </message>
    <message>
        <source>Evasive reply</source>
        <translation>Respuesta evasiva</translation>
    </message>
    <message>
        <source>Text of the message or the answer</source>
        <translation>Texto del mensaje o de la respuesta</translation>
    </message>
    <message>
        <source>Address or web visitor</source>
        <translation>Dirección o visitante web</translation>
    </message>
    <message>
        <source>Every channel</source>
        <translation>Todos los canales</translation>
    </message>
    <message>
        <source>XMPP accounts</source>
        <translation>Cuentas XMPP</translation>
    </message>
    <message>
        <source>Web visitors</source>
        <translation>Visitantes web</translation>
    </message>
    <message>
        <source>Any answer</source>
        <translation>Cualquier respuesta</translation>
    </message>
    <message>
        <source>Export as CSV...</source>
        <translation>Exportar como CSV...</translation>
    </message>
    <message>
        <source>Search:</source>
        <translation>Buscar:</translation>
    </message>
    <message>
        <source>any day</source>
        <translation>cualquier día</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>Desde:</translation>
    </message>
    <message>
        <source>to</source>
        <translation>hasta</translation>
    </message>
    <message>
        <source>Show:</source>
        <translation>Mostrar:</translation>
    </message>
    <message>
        <source>Export as CSV</source>
        <translation>Exportar como CSV</translation>
    </message>
    <message>
        <source>conversations.csv</source>
        <translation>conversaciones.csv</translation>
    </message>
    <message>
        <source>CSV files (*.csv);;All files (*)</source>
        <translation>Archivos CSV (*.csv);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>The conversations could not be written to %1: %2</source>
        <translation>No se pudieron escribir las conversaciones en %1: %2</translation>
    </message>
</context>
<context>
    <name>Qiv::BE::CoreApp</name>
    <message>
        <source>%1 cannot be blocked.</source>
        <translation>No se puede bloquear a %1.</translation>
    </message>
    <message>
        <source>Rules</source>
        <translation>Reglas</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>A rule input cannot contain two or more variables</source>
        <translation>Una entrada de una regla no puede contener dos o más variables</translation>
    </message>
    <message>
        <source>Rules cannot contain two or more different variable names</source>
        <translation>Las reglas no pueden contener dos o más nombres de variable distintos</translation>
    </message>
    <message>
        <source>Sorry, I don&apos;t understand that</source>
        <translation>Lo siento, no entiendo eso</translation>
    </message>
    <message>
        <source>else</source>
        <translation>De lo contrario</translation>
    </message>
    <message>
        <source>if</source>
        <translation>Si</translation>
    </message>
</context>
<context>
    <name>ConversationEntryDialog</name>
    <message>
        <source>Blocked, so not answered</source>
        <translation>Bloqueado, así que no se respondió</translation>
    </message>
    <message>
        <source>Block</source>
        <translation>Bloquear</translation>
    </message>
    <message>
        <source>Do not answer %1 any more, on any channel</source>
        <translation>No responder más a %1, en ningún canal</translation>
    </message>
    <message>
        <source>Exchange with %1</source>
        <translation>Intercambio con %1</translation>
    </message>
    <message>
        <source>Date and time:</source>
        <translation>Fecha y hora:</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>De:</translation>
    </message>
    <message>
        <source>Message:</source>
        <translation>Mensaje:</translation>
    </message>
    <message>
        <source>Response:</source>
        <translation>Respuesta:</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Estado:</translation>
    </message>
    <message>
        <source>A rule answered</source>
        <translation>Respondió una regla</translation>
    </message>
    <message>
        <source>No rule matched, so an evasive reply answered</source>
        <translation>Ninguna regla coincidió, así que respondió una respuesta evasiva</translation>
    </message>
    <message>
        <source>The knowledge set answered</source>
        <translation>Respondió el conocimiento</translation>
    </message>
</context>
<context>
    <name>Qiv::FE::MainWindowHost</name>
    <message>
        <source>Folder not opened</source>
        <translation>Carpeta no abierta</translation>
    </message>
</context>
<context>
    <name>Qiv::FE::AboutBox</name>
    <message>
        <source>About Chatbot</source>
        <translation>Acerca de Chatbot</translation>
    </message>
    <message>
        <source>&lt;h3&gt;Chatbot %1&lt;/h3&gt;&lt;p&gt;Build a rule-based chatbot, try it and put it on a chat account.&lt;/p&gt;&lt;p&gt;Licence: %2&lt;/p&gt;&lt;p&gt;Libraries: %3&lt;/p&gt;</source>
        <translation>&lt;h3&gt;Chatbot %1&lt;/h3&gt;&lt;p&gt;Cree un chatbot con reglas, pruébelo y póngalo en una cuenta de chat.&lt;/p&gt;&lt;p&gt;Licencia: %2&lt;/p&gt;&lt;p&gt;Bibliotecas: %3&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>Qiv::App::WorkFolder</name>
    <message>
        <source>'%1' is a file, not a folder.</source>
        <translation>'%1' es un archivo, no una carpeta.</translation>
    </message>
    <message>
        <source>The folder '%1' could not be created.</source>
        <translation>No se pudo crear la carpeta '%1'.</translation>
    </message>
    <message>
        <source>The folder '%1' cannot be written to.</source>
        <translation>No se puede escribir en la carpeta '%1'.</translation>
    </message>
    <message>
        <source>The folder '%1' could not be opened.</source>
        <translation>No se pudo abrir la carpeta '%1'.</translation>
    </message>
    <message>
        <source>working in %1</source>
        <translation>trabajando en %1</translation>
    </message>
</context>
<context>
    <name>Qiv::App::CommandLine</name>
    <message>
        <source>With --serve: serve the web chat on ADDRESS:PORT (127.0.0.1:8080 for this computer only, 0.0.0.0:8080 for the network), with or without a chat account.</source>
        <translation>Con --serve: servir el chat web en DIRECCIÓN:PUERTO (127.0.0.1:8080 solo para este equipo, 0.0.0.0:8080 para la red), con o sin cuenta de chat.</translation>
    </message>
    <message>
        <source>ADDRESS:PORT</source>
        <translation>DIRECCIÓN:PUERTO</translation>
    </message>
    <message>
        <source>With --web: let the site URL (https://example.org) embed the web chat; may be repeated.</source>
        <translation>Con --web: permitir que el sitio URL (https://example.org) incluya el chat web; puede repetirse.</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>With --web: serve HTTPS with the PEM certificate in FILE (with --web-key).</source>
        <translation>Con --web: servir HTTPS con el certificado PEM de ARCHIVO (junto con --web-key).</translation>
    </message>
    <message>
        <source>With --web: the certificate's PEM key in FILE, which others may not read.</source>
        <translation>Con --web: la clave PEM del certificado en ARCHIVO, que otros no deben poder leer.</translation>
    </message>
    <message>
        <source>--%1 is only used with --web.</source>
        <translation>--%1 solo se usa con --web.</translation>
    </message>
    <message>
        <source>--web-cert and --web-key go together; give both or neither.</source>
        <translation>--web-cert y --web-key van juntas: indique las dos o ninguna.</translation>
    </message>
    <message>
        <source>Work in DIR (created if missing): the rules, the conversation log and the interpreter's trace are kept there.</source>
        <translation>Trabajar en CARPETA (se crea si no existe): allí se guardan las reglas, el registro de conversaciones y la traza del intérprete.</translation>
    </message>
    <message>
        <source>DIR</source>
        <translation>CARPETA</translation>
    </message>
    <message>
        <source>Work in the folder used last, the first time in the user&apos;s data folder (%1), as the program does when started from the application menu.</source>
        <translation>Trabajar en la carpeta usada por última vez, la primera vez en la carpeta de datos del usuario (%1), como cuando se inicia el programa desde el menú de aplicaciones.</translation>
    </message>
    <message>
        <source>Builds a rule-based chatbot, tries it and answers on an XMPP account. Without options it works in the current directory.</source>
        <translation>Crea un chatbot con reglas, lo prueba y responde en una cuenta XMPP. Sin opciones trabaja en la carpeta actual.</translation>
    </message>
    <message>
        <source>Unexpected argument '%1'.</source>
        <translation>Argumento inesperado '%1'.</translation>
    </message>
    <message>
        <source>--workdir and --%1 name two different folders; give only one.</source>
        <translation>--workdir y --%1 indican dos carpetas distintas; indique solo una.</translation>
    </message>
    <message>
        <source>Run the chatbot without a window: answer on the chat account of the settings, with the rules in the working folder, until stopped (SIGTERM or SIGINT).</source>
        <translation>Ejecutar el chatbot sin ventana: responder en la cuenta de chat de la configuración, con las reglas de la carpeta de trabajo, hasta que se lo detenga (SIGTERM o SIGINT).</translation>
    </message>
    <message>
        <source>With --serve: log in as ADDRESS instead of the address in the settings.</source>
        <translation>Con --serve: iniciar sesión como DIRECCIÓN en lugar de la dirección de la configuración.</translation>
    </message>
    <message>
        <source>ADDRESS</source>
        <translation>DIRECCIÓN</translation>
    </message>
    <message>
        <source>With --serve: connect to HOST (or HOST:PORT) instead of the server in the settings; an empty one finds the server from the address.</source>
        <translation>Con --serve: conectarse a SERVIDOR (o SERVIDOR:PUERTO) en lugar del servidor de la configuración; uno vacío busca el servidor a partir de la dirección.</translation>
    </message>
    <message>
        <source>HOST</source>
        <translation>SERVIDOR</translation>
    </message>
    <message>
        <source>With --serve: read the settings kept under DIR (as under XDG_CONFIG_HOME) instead of the user's settings.</source>
        <translation>Con --serve: leer la configuración guardada en CARPETA (como en XDG_CONFIG_HOME) en lugar de la configuración del usuario.</translation>
    </message>
    <message>
        <source>With --serve: read the password from FILE, which only its owner may read. Without it the password comes from the variable CHATBOT_PASSWORD, or from the keyring entry the window stored.</source>
        <translation>Con --serve: leer la contraseña de ARCHIVO, que solo su dueño puede leer. Sin esta opción la contraseña se toma de la variable CHATBOT_PASSWORD o de la entrada del llavero que guardó la ventana.</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>ARCHIVO</translation>
    </message>
    <message>
        <source>--%1 needs a value.</source>
        <translation>--%1 necesita un valor.</translation>
    </message>
    <message>
        <source>--%1 is only used with --serve.</source>
        <translation>--%1 solo se usa con --serve.</translation>
    </message>
    <message>
        <source>Run the test conversations of FILE (by default those of the working folder) with the rules beside it, print each failure and exit with 1 if any fails.</source>
        <translation>Ejecutar las conversaciones de prueba de ARCHIVO (por omisión, las de la carpeta de trabajo) con las reglas que están junto a él, mostrar cada falla y terminar con 1 si alguna falla.</translation>
    </message>
    <message>
        <source>With --check: the test conversations to run.</source>
        <translation>Con --check: las conversaciones de prueba que se ejecutan.</translation>
    </message>
    <message>
        <source>[FILE]</source>
        <translation>[ARCHIVO]</translation>
    </message>
    <message>
        <source>--check and --serve cannot be given together.</source>
        <translation>--check y --serve no pueden indicarse juntos.</translation>
    </message>
</context>
<context>
    <name>RuleChecker</name>
    <message>
        <source>The rule has no input, so nothing can match it.</source>
        <translation>La regla no tiene entrada, así que nada puede coincidir con ella.</translation>
    </message>
    <message>
        <source>In the input %1, [%2] is not a variable: a variable name may only hold letters without accents and &quot;_&quot;. The input only matches someone writing that word.</source>
        <translation>En la entrada %1, [%2] no es una variable: el nombre de una variable solo puede tener letras sin acentos y &quot;_&quot;. La entrada solo coincide si alguien escribe esa palabra.</translation>
    </message>
    <message>
        <source>The input %1 has two variables, but an input may capture only one; the rule is never taught.</source>
        <translation>La entrada %1 tiene dos variables, pero una entrada solo puede capturar una; la regla nunca se enseña.</translation>
    </message>
    <message>
        <source>The input %1 captures [%2], but another input of the rule captures [%3]; a rule may capture only one variable, so it is never taught.</source>
        <translation>La entrada %1 captura [%2], pero otra entrada de la regla captura [%3]; una regla solo puede capturar una variable, así que nunca se enseña.</translation>
    </message>
    <message>
        <source>The input %1 has no letters or digits; punctuation and symbols are ignored when matching, so nothing can match it.</source>
        <translation>La entrada %1 no tiene letras ni números; al comparar se ignoran la puntuación y los símbolos, así que nada puede coincidir con ella.</translation>
    </message>
    <message>
        <source>The rule has no reply: when it matches, the chatbot answers nothing.</source>
        <translation>La regla no tiene respuesta: cuando coincide, el chatbot no contesta nada.</translation>
    </message>
    <message>
        <source>The reply %1 uses [%2], but no rule captures it, so it is always empty.</source>
        <translation>La respuesta %1 usa [%2], pero ninguna regla la captura, así que siempre está vacía.</translation>
    </message>
    <message>
        <source>The reply %1 uses [%2], which no input of this rule captures; it holds what the rule %3 captured last, or nothing.</source>
        <translation>La respuesta %1 usa [%2], que ninguna entrada de esta regla captura; tiene lo último que capturó la regla %3, o nada.</translation>
    </message>
    <message>
        <source>The reply %1 opens a condition that cannot be read, so it is sent as written. Write it as {%2 [name] = value} text {%3} other text.</source>
        <translation>La respuesta %1 abre una condición que no se puede leer, así que se envía tal cual. Escríbala así: {%2 [nombre] = valor} texto {%3} otro texto.</translation>
    </message>
    <message>
        <source>In the reply %1, the text before the condition is never said: the condition takes the place of the whole reply.</source>
        <translation>En la respuesta %1, el texto anterior a la condición nunca se dice: la condición reemplaza a toda la respuesta.</translation>
    </message>
    <message>
        <source>In the reply %1, the text from %2 on is never said: only the first condition of a reply is used, and {%3} needs a text after it.</source>
        <translation>En la respuesta %1, el texto desde %2 nunca se dice: solo se usa la primera condición de una respuesta, y {%3} necesita un texto después.</translation>
    </message>
    <message>
        <source>In the reply %1, [%2] always holds at least one word here, so the text after {%3} is never said.</source>
        <translation>En la respuesta %1, [%2] siempre tiene al menos una palabra aquí, así que el texto después de {%3} nunca se dice.</translation>
    </message>
    <message>
        <source>In the reply %1, [%2] is never empty here, so the text for an empty value is never said.</source>
        <translation>En la respuesta %1, [%2] nunca está vacía aquí, así que el texto para un valor vacío nunca se dice.</translation>
    </message>
    <message>
        <source>The input %1 is also an input of the rule %2, which is the one that answers it; this rule never does.</source>
        <translation>La entrada %1 también es una entrada de la regla %2, que es la que la responde; esta regla nunca lo hace.</translation>
    </message>
</context>
<context>
    <name>Qiv::FE::BotPropertiesDialog</name>
    <message>
        <source>Read by</source>
        <translation>Leída por</translation>
    </message>
    <message>
        <source>%1 rules, %2 knowledge patterns</source>
        <translation>%1 reglas, %2 patrones del conocimiento</translation>
    </message>
    <message>
        <source>Empty: the answers that read it show a blank in its place</source>
        <translation>Vacía: las respuestas que la leen muestran un blanco en su lugar</translation>
    </message>
    <message>
        <source>Bot properties</source>
        <translation>Propiedades del bot</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nombre:</translation>
    </message>
    <message>
        <source>Gender:</source>
        <translation>Género:</translation>
    </message>
    <message>
        <source>Age:</source>
        <translation>Edad:</translation>
    </message>
    <message>
        <source>Location:</source>
        <translation>Ubicación:</translation>
    </message>
    <message>
        <source>Master:</source>
        <translation>Creador:</translation>
    </message>
    <message>
        <source>Property</source>
        <translation>Propiedad</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Valor</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Agregar</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>Other properties:</source>
        <translation>Otras propiedades:</translation>
    </message>
    <message>
        <source>The property name '%1' is not valid: use only letters, digits and underscores, without blanks.</source>
        <translation>El nombre de propiedad '%1' no es válido: use solo letras, dígitos y guiones bajos, sin espacios.</translation>
    </message>
    <message>
        <source>The property '%1' is given twice.</source>
        <translation>La propiedad '%1' está dos veces.</translation>
    </message>
</context>
<context>
    <name>Qiv::BE::AimlSourceTexts</name>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>%1 no se puede leer: %2</translation>
    </message>
    <message>
        <source>it is not a file (a folder, a pipe or a device)</source>
        <translation>no es un archivo (es una carpeta, una tubería o un dispositivo)</translation>
    </message>
    <message>
        <source>it is larger than %1 MB</source>
        <translation>ocupa más de %1 MB</translation>
    </message>
    <message>
        <source>it declares XML entities, which are not accepted</source>
        <translation>declara entidades XML, que no se aceptan</translation>
    </message>
    <message>
        <source>its elements are nested deeper than %1 levels</source>
        <translation>sus elementos están anidados a más de %1 niveles</translation>
    </message>
    <message>
        <source>it has more than %1 elements</source>
        <translation>tiene más de %1 elementos</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>Qiv::BE::AimlImport</name>
    <message>
        <source>%1, line %2: %3</source>
        <translation>%1, línea %2: %3</translation>
    </message>
    <message>
        <source>%1, line %2: this is not an AIML file (its root element is &quot;%3&quot;)</source>
        <translation>%1, línea %2: no es un archivo AIML (su elemento raíz es &quot;%3&quot;)</translation>
    </message>
</context>
<context>
    <name>Qiv::FE::RuleProblemsWidget</name>
    <message>
        <source>No problems found in the rules.</source>
        <translation>No se encontraron problemas en las reglas.</translation>
    </message>
    <message>
        <source>Dismiss this note</source>
        <translation>Descartar esta nota</translation>
    </message>
    <message>
        <source>Show the dismissed notes again</source>
        <translation>Volver a mostrar las notas descartadas</translation>
    </message>
    <message>
        <source>A rule without input</source>
        <translation>Una regla sin entrada</translation>
    </message>
    <message>
        <source>Rule &quot;%1&quot;</source>
        <translation>Regla &quot;%1&quot;</translation>
    </message>
    <message>
        <source>%1 (note): %2</source>
        <translation>%1 (nota): %2</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>Qiv::FE::WildcardHintWidget</name>
    <message>
        <source>&quot;%1&quot; needs at least one word in place of &quot;*&quot;, so it does not match &quot;%2&quot; alone.</source>
        <translation>&quot;%1&quot; necesita al menos una palabra en lugar de &quot;*&quot;, así que no coincide con &quot;%2&quot; solo.</translation>
    </message>
    <message>
        <source>Add &quot;%1&quot; as a variant</source>
        <translation>Agregar &quot;%1&quot; como variante</translation>
    </message>
</context>
<context>
    <name>AnswerExplanation</name>
    <message>
        <source>Rule: %1</source>
        <translation>Regla: %1</translation>
    </message>
    <message>
        <source>Matched its main input %1</source>
        <translation>Coincidió con su entrada principal %1</translation>
    </message>
    <message>
        <source>Matched its variant %1 (number %2)</source>
        <translation>Coincidió con su variante %1 (número %2)</translation>
    </message>
    <message>
        <source>Wildcard %1 took %2</source>
        <translation>Comodín %1 tomó %2</translation>
    </message>
    <message>
        <source>Variable [%1] holds %2</source>
        <translation>La variable [%1] vale %2</translation>
    </message>
    <message>
        <source>No rule matched, so an evasive reply answered.</source>
        <translation>Ninguna regla coincidió, así que respondió una respuesta evasiva.</translation>
    </message>
    <message>
        <source>No rule shares a word with the message.</source>
        <translation>Ninguna regla comparte una palabra con el mensaje.</translation>
    </message>
    <message>
        <source>The rules that came closest:</source>
        <translation>Las reglas más parecidas:</translation>
    </message>
    <message>
        <source>The reply could not be told apart.</source>
        <translation>No se pudo saber qué respuesta se eligió.</translation>
    </message>
    <message>
        <source>Reply: %1</source>
        <translation>Respuesta: %1</translation>
    </message>
    <message>
        <source>Reply %1 of %2 chosen: %3</source>
        <translation>Respuesta %1 de %2 elegida: %3</translation>
    </message>
    <message>
        <source>No rule matched, so the knowledge set answered.</source>
        <translation>Ninguna regla coincidió, así que respondió el conocimiento.</translation>
    </message>
    <message>
        <source>Its pattern: %1</source>
        <translation>Su patrón: %1</translation>
    </message>
</context>
<context>
    <name>Qiv::CA::Chatbot</name>
    <message>
        <source>the port is already in use</source>
        <translation>el puerto ya está en uso</translation>
    </message>
    <message>
        <source>the address is not one of this computer's</source>
        <translation>la dirección no es de este equipo</translation>
    </message>
    <message>
        <source>the certificate or its key cannot be read</source>
        <translation>no se pueden leer el certificado o su clave</translation>
    </message>
    <message>
        <source>the key file is readable by other users</source>
        <translation>otros usuarios pueden leer el archivo de la clave</translation>
    </message>
    <message>
        <source>an allowed site is not an address such as https://example.org</source>
        <translation>un sitio permitido no es una dirección como https://example.org</translation>
    </message>
    <message>
        <source>wrong user name or password</source>
        <translation>usuario o contraseña incorrectos</translation>
    </message>
    <message>
        <source>server not found</source>
        <translation>servidor no encontrado</translation>
    </message>
    <message>
        <source>server not reachable</source>
        <translation>servidor no alcanzable</translation>
    </message>
    <message>
        <source>certificate not trusted</source>
        <translation>certificado no confiable</translation>
    </message>
    <message>
        <source>certificate changed</source>
        <translation>el certificado cambió</translation>
    </message>
    <message>
        <source>the server offers no encryption</source>
        <translation>el servidor no ofrece cifrado</translation>
    </message>
    <message>
        <source>no answer from the server</source>
        <translation>sin respuesta del servidor</translation>
    </message>
    <message>
        <source>the account logged in elsewhere</source>
        <translation>la cuenta inició sesión en otro lugar</translation>
    </message>
    <message>
        <source>invalid address or server</source>
        <translation>dirección o servidor inválidos</translation>
    </message>
    <message>
        <source>the server sent a message larger than allowed</source>
        <translation>el servidor envió un mensaje más grande de lo permitido</translation>
    </message>
    <message>
        <source>the server sent a message nested deeper than allowed</source>
        <translation>el servidor envió un mensaje anidado más de lo permitido</translation>
    </message>
    <message>
        <source>the server sent a message with too many attributes</source>
        <translation>el servidor envió un mensaje con demasiados atributos</translation>
    </message>
    <message>
        <source>the server sent a document type declaration</source>
        <translation>el servidor envió una declaración de tipo de documento</translation>
    </message>
    <message>
        <source>the server sent data that could not be read</source>
        <translation>el servidor envió datos que no se pudieron leer</translation>
    </message>
</context>
<context>
    <name>Qiv::CA::RateLimiter</name>
    <message>
        <source>You are writing faster than I can answer. Please wait a moment before writing again.</source>
        <translation>Usted escribe más rápido de lo que puedo responder. Por favor, espere un momento antes de volver a escribir.</translation>
    </message>
</context>
<context>
    <name>Qiv::Service::ChatService</name>
    <message>
        <source>No chat account: connect once from the window's "Connect with chat" tab, give the address with --account, or serve only the web chat with --web.</source>
        <translation>No hay cuenta de chat: conéctese una vez desde la pestaña "Conectar con chat" de la ventana, indique la dirección con --account o sirva solo el chat web con --web.</translation>
    </message>
    <message>
        <source>--web needs an IP address and a port, such as 127.0.0.1:8080 or 0.0.0.0:8080, not '%1'.</source>
        <translation>--web necesita una dirección IP y un puerto, como 127.0.0.1:8080 o 0.0.0.0:8080, no '%1'.</translation>
    </message>
    <message>
        <source>The rules in '%1' could not be read; nothing to answer with.</source>
        <translation>No se pudieron leer las reglas de '%1'; no hay con qué responder.</translation>
    </message>
    <message>
        <source>No '%1' here: answering with the built-in rules.</source>
        <translation>No hay '%1' aquí: se responde con las reglas incorporadas.</translation>
    </message>
    <message>
        <source>Rules reloaded from '%1'.</source>
        <translation>Reglas recargadas desde '%1'.</translation>
    </message>
    <message>
        <source>The rules in '%1' could not be read; the previous rules keep answering.</source>
        <translation>No se pudieron leer las reglas de '%1'; siguen respondiendo las reglas anteriores.</translation>
    </message>
</context>
<context>
    <name>Qiv::Service::PasswordSource</name>
    <message>
        <source>The password file &apos;%1&apos; is not a regular file.</source>
        <translation>El archivo de contraseña &apos;%1&apos; no es un archivo común.</translation>
    </message>
    <message>
        <source>The first line of the password file &apos;%1&apos; is longer than %2 bytes.</source>
        <translation>La primera línea del archivo de contraseña &apos;%1&apos; tiene más de %2 bytes.</translation>
    </message>
    <message>
        <source>The password file '%1' does not exist.</source>
        <translation>El archivo de contraseña '%1' no existe.</translation>
    </message>
    <message>
        <source>The password file '%1' may be read or changed by others than its owner; make it private first (chmod 600).</source>
        <translation>El archivo de contraseña '%1' puede ser leído o cambiado por otros además de su dueño; hágalo privado primero (chmod 600).</translation>
    </message>
    <message>
        <source>The password file '%1' could not be read.</source>
        <translation>No se pudo leer el archivo de contraseña '%1'.</translation>
    </message>
    <message>
        <source>The password file '%1' is empty.</source>
        <translation>El archivo de contraseña '%1' está vacío.</translation>
    </message>
    <message>
        <source>the keyring holds no password for this account</source>
        <translation>el llavero no guarda ninguna contraseña para esta cuenta</translation>
    </message>
    <message>
        <source>the keyring could not be read: %1</source>
        <translation>no se pudo leer el llavero: %1</translation>
    </message>
    <message>
        <source>No password: %1. Give it with --password-file FILE or in the variable %2.</source>
        <translation>No hay contraseña: %1. Indíquela con --password-file ARCHIVO o en la variable %2.</translation>
    </message>
</context>
<context>
    <name>Qiv::BE::TestConversationFile</name>
    <message>
        <source>%1 cannot be read.</source>
        <translation>No se puede leer %1.</translation>
    </message>
    <message>
        <source>%1 is larger than %2 MB.</source>
        <translation>%1 ocupa más de %2 MB.</translation>
    </message>
    <message>
        <source>%1 cannot be written: %2</source>
        <translation>No se puede escribir %1: %2</translation>
    </message>
    <message>
        <source>Line %1: more than %2 test conversations.</source>
        <translation>Línea %1: más de %2 conversaciones de prueba.</translation>
    </message>
    <message>
        <source>Line %1 is not understood: %2</source>
        <translation>No se entiende la línea %1: %2</translation>
    </message>
    <message>
        <source>Line %1 comes before the first &quot;test&quot; line.</source>
        <translation>La línea %1 está antes de la primera línea &quot;test&quot;.</translation>
    </message>
    <message>
        <source>Line %1: more than %2 inputs in one test.</source>
        <translation>Línea %1: más de %2 entradas en una prueba.</translation>
    </message>
    <message>
        <source>Line %1 expects something without an input before it.</source>
        <translation>La línea %1 espera una respuesta sin una entrada antes.</translation>
    </message>
</context>
<context>
    <name>Qiv::BE::TestConversationRunner</name>
    <message>
        <source>Test &quot;%1&quot;, step %2: to &quot;%3&quot; %4 was expected, but %5 answered &quot;%6&quot;.</source>
        <translation>Prueba &quot;%1&quot;, paso %2: a &quot;%3&quot; se esperaba %4, pero respondió %5: &quot;%6&quot;.</translation>
    </message>
    <message>
        <source>rule &quot;%1&quot;</source>
        <translation>la regla &quot;%1&quot;</translation>
    </message>
    <message>
        <source>no engine</source>
        <translation>ningún motor</translation>
    </message>
    <message>
        <source>the evasive replies</source>
        <translation>las respuestas evasivas</translation>
    </message>
    <message>
        <source>the knowledge set</source>
        <translation>el conocimiento</translation>
    </message>
    <message>
        <source>a removed rule</source>
        <translation>una regla borrada</translation>
    </message>
</context>
<context>
    <name>Qiv::Service::ConversationCheck</name>
    <message>
        <source>No test conversations in %1.</source>
        <translation>No hay conversaciones de prueba en %1.</translation>
    </message>
    <message>
        <source>The rules in %1 cannot be read.</source>
        <translation>No se pueden leer las reglas de %1.</translation>
    </message>
    <message>
        <source>%1 of %2 test conversations passed.</source>
        <translation>Pasaron %1 de %2 conversaciones de prueba.</translation>
    </message>
</context>
<context>
    <name>Qiv::FE::TestConversationsPanel</name>
    <message>
        <source>Remove test</source>
        <translation>Borrar prueba</translation>
    </message>
    <message>
        <source>The test conversations are not run: %1</source>
        <translation>Las conversaciones de prueba no se ejecutan: %1</translation>
    </message>
    <message>
        <source>Tests not saved</source>
        <translation>Pruebas no guardadas</translation>
    </message>
    <message>
        <source>%1
Correct the file by hand; it is not written over.</source>
        <translation>%1
Corrija el archivo a mano; no se sobrescribe.</translation>
    </message>
    <message>
        <source>Save as test</source>
        <translation>Guardar como prueba</translation>
    </message>
    <message>
        <source>Name of the test conversation:</source>
        <translation>Nombre de la conversación de prueba:</translation>
    </message>
    <message>
        <source>Test %1</source>
        <translation>Prueba %1</translation>
    </message>
    <message>
        <source>(rule &quot;%1&quot;)</source>
        <translation>(regla &quot;%1&quot;)</translation>
    </message>
</context>
<context>
    <name>Qiv::BE::IgnoredQuestionsFile</name>
    <message>
        <source>%1 cannot be read.</source>
        <translation>No se puede leer %1.</translation>
    </message>
    <message>
        <source>%1 cannot be written: %2</source>
        <translation>No se puede escribir %1: %2</translation>
    </message>
</context>
<context>
    <name>Qiv::FE::UnansweredQuestionsPanel</name>
    <message>
        <source>Add as rule</source>
        <translation>Agregar como regla</translation>
    </message>
    <message>
        <source>Add as variant of...</source>
        <translation>Agregar como variante de...</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignorar</translation>
    </message>
    <message>
        <source>Most frequent first</source>
        <translation>Más frecuentes primero</translation>
    </message>
    <message>
        <source>Newest first</source>
        <translation>Más recientes primero</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>Pregunta</translation>
    </message>
    <message>
        <source>Times</source>
        <translation>Veces</translation>
    </message>
    <message>
        <source>People</source>
        <translation>Personas</translation>
    </message>
    <message>
        <source>First seen</source>
        <translation>Primera vez</translation>
    </message>
    <message>
        <source>Last seen</source>
        <translation>Última vez</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>Desde:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>Hasta:</translation>
    </message>
    <message>
        <source>Reading the conversation log...</source>
        <translation>Leyendo el registro de conversaciones...</translation>
    </message>
    <message>
        <source>No unanswered questions in this period.</source>
        <translation>No hay preguntas sin respuesta en este período.</translation>
    </message>
    <message>
        <source>Add a category first: the new rule goes into one.</source>
        <translation>Primero agregue una categoría: la nueva regla va en una.</translation>
    </message>
    <message>
        <source>Category of the new rule:</source>
        <translation>Categoría de la nueva regla:</translation>
    </message>
    <message>
        <source>Rule that is to answer &quot;%1&quot;:</source>
        <translation>Regla que debe responder &quot;%1&quot;:</translation>
    </message>
    <message>
        <source>%1
The file is not written over.</source>
        <translation>%1
El archivo no se sobrescribe.</translation>
    </message>
    <message>
        <source>Answers of each rule</source>
        <translation>Respuestas de cada regla</translation>
    </message>
    <message numerus="yes">
        <source>%n unanswered question(s).</source>
        <translation>
            <numerusform>%n pregunta sin respuesta.</numerusform>
            <numerusform>%n preguntas sin respuesta.</numerusform>
        </translation>
    </message>
    <message>
        <source>Unanswered</source>
        <translation>Sin respuesta</translation>
    </message>
    <message>
        <source>How they were answered</source>
        <translation>Cómo se respondieron</translation>
    </message>
</context>
<context>
    <name>Qiv::FE::WebChatPanel</name>
    <message>
        <source>Web chat</source>
        <translation>Chat web</translation>
    </message>
    <message>
        <source>Open in browser</source>
        <translation>Abrir en el navegador</translation>
    </message>
    <message>
        <source>Copy the line for your site</source>
        <translation>Copiar la línea para su sitio</translation>
    </message>
    <message>
        <source>127.0.0.1 serves this computer only; 0.0.0.0 serves the network.</source>
        <translation>127.0.0.1 sirve solo a este equipo; 0.0.0.0 sirve a la red.</translation>
    </message>
    <message>
        <source>One per line, such as https://www.example.org</source>
        <translation>Uno por línea, como https://www.example.org</translation>
    </message>
    <message>
        <source>None: plain HTTP</source>
        <translation>Ninguno: HTTP sin cifrar</translation>
    </message>
    <message>
        <source>Choose...</source>
        <translation>Elegir...</translation>
    </message>
    <message>
        <source>Certificate (PEM)</source>
        <translation>Certificado (PEM)</translation>
    </message>
    <message>
        <source>Certificate key (PEM)</source>
        <translation>Clave del certificado (PEM)</translation>
    </message>
    <message>
        <source>Address:</source>
        <translation>Dirección:</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Puerto:</translation>
    </message>
    <message>
        <source>Sites that may embed it:</source>
        <translation>Sitios que pueden incluirlo:</translation>
    </message>
    <message>
        <source>Certificate:</source>
        <translation>Certificado:</translation>
    </message>
    <message>
        <source>Key:</source>
        <translation>Clave:</translation>
    </message>
    <message>
        <source>Greeting:</source>
        <translation>Saludo:</translation>
    </message>
    <message>
        <source>The address is not an IP address such as 127.0.0.1 or 0.0.0.0.</source>
        <translation>La dirección no es una dirección IP como 127.0.0.1 o 0.0.0.0.</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Iniciar</translation>
    </message>
    <message>
        <source>Serving at %1. Visitors connected now: %2.</source>
        <translation>Sirviendo en %1. Visitantes conectados ahora: %2.</translation>
    </message>
    <message>
        <source>Not serving: %1.</source>
        <translation>No se está sirviendo: %1.</translation>
    </message>
    <message>
        <source>Not serving.</source>
        <translation>No se está sirviendo.</translation>
    </message>
    <message>
        <source>The line is copied.</source>
        <translation>La línea está copiada.</translation>
    </message>
    <message>
        <source>PEM files (*.pem *.crt *.key);;All files (*)</source>
        <translation>Archivos PEM (*.pem *.crt *.key);;Todos los archivos (*)</translation>
    </message>
</context>
<context>
    <name>Qiv::BE::BotKnowledge</name>
    <message>
        <source>The bot property '%1' is empty, and %2 rules and %3 patterns of the knowledge set show it as a blank: give it a value in Knowledge &gt; Bot properties.</source>
        <translation>La propiedad del bot '%1' está vacía, y %2 reglas y %3 patrones del conocimiento la muestran en blanco: dele un valor en Conocimiento &gt; Propiedades del bot.</translation>
    </message>
</context>
<context>
    <name>BotProperties</name>
    <message>
        <source>%1 could not be read: %2</source>
        <translation>No se pudo leer %1: %2</translation>
    </message>
    <message>
        <source>it is larger than %1 KiB</source>
        <translation>ocupa más de %1 KiB</translation>
    </message>
    <message>
        <source>it does not hold names and values</source>
        <translation>no contiene nombres y valores</translation>
    </message>
    <message>
        <source>it holds more than %1 properties</source>
        <translation>contiene más de %1 propiedades</translation>
    </message>
    <message>
        <source>the property '%1' is not a text</source>
        <translation>la propiedad '%1' no es un texto</translation>
    </message>
    <message>
        <source>the property '%1' is too long or has no name</source>
        <translation>la propiedad '%1' es demasiado larga o no tiene nombre</translation>
    </message>
</context>
<context>
    <name>Qiv::FE::RuleTreeModel</name>
    <message>
        <source> · after &quot;%1&quot;</source>
        <translation> · después de &quot;%1&quot;</translation>
    </message>
    <message>
        <source> · topic %1</source>
        <translation> · tema %1</translation>
    </message>
    <message>
        <source>Answers</source>
        <translation>Respuestas</translation>
    </message>
</context>
<context>
    <name>Qiv::CA::PasswordKeyring</name>
    <message numerus="yes">
        <source>The keyring service did not answer within %n second(s).</source>
        <translation>
            <numerusform>El servicio de llavero no respondió en %n segundo.</numerusform>
            <numerusform>El servicio de llavero no respondió en %n segundos.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Qiv::FE::AimlFiles</name>
    <message>
        <source>These files were left out; the others were imported.
%1</source>
        <translation>Estos archivos se dejaron afuera; los demás se importaron.
%1</translation>
    </message>
    <message>
        <source>Import AIML</source>
        <translation>Importar AIML</translation>
    </message>
    <message>
        <source>AIML files (*.aiml);;All files (*)</source>
        <translation>Archivos AIML (*.aiml);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>Nothing was imported.
%1</source>
        <translation>No se importó nada.
%1</translation>
    </message>
    <message>
        <source>Export as AIML</source>
        <translation>Exportar como AIML</translation>
    </message>
    <message>
        <source>AIML files (*.aiml)</source>
        <translation>Archivos AIML (*.aiml)</translation>
    </message>
    <message>
        <source>The rules could not be written to &apos;%1&apos;.</source>
        <translation>Las reglas no se pudieron escribir en &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>These rules were left out because their variables or conditions are not written correctly:
%1</source>
        <translation>Estas reglas se dejaron afuera porque sus variables o condiciones no están bien escritas:
%1</translation>
    </message>
</context>
<context>
    <name>Qiv::FE::KnowledgeActions</name>
    <message>
        <source>Let the knowledge set answer everything</source>
        <translation>Dejar que el conocimiento responda a todo</translation>
    </message>
    <message>
        <source>When checked, the knowledge set&apos;s patterns that match any message answer instead of the evasive replies</source>
        <translation>Si está marcado, los patrones del conocimiento que coinciden con cualquier mensaje responden en lugar de las respuestas evasivas</translation>
    </message>
    <message>
        <source>Bot properties</source>
        <translation>Propiedades del bot</translation>
    </message>
    <message>
        <source>The bot properties could not be saved in &apos;%1&apos;; they are used until the program ends.</source>
        <translation>Las propiedades del bot no se pudieron guardar en &apos;%1&apos;; se usan hasta que el programa termine.</translation>
    </message>
    <message>
        <source>Add AIML files</source>
        <translation>Agregar archivos AIML</translation>
    </message>
    <message>
        <source>AIML files (*.aiml);;All files (*)</source>
        <translation>Archivos AIML (*.aiml);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>Add an AIML folder</source>
        <translation>Agregar una carpeta AIML</translation>
    </message>
    <message>
        <source>Loading the knowledge set...</source>
        <translation>Cargando el conocimiento...</translation>
    </message>
    <message>
        <source>No knowledge set</source>
        <translation>Sin conocimiento</translation>
    </message>
    <message>
        <source>Knowledge set: %1 files, %2 categories</source>
        <translation>Conocimiento: %1 archivos, %2 categorías</translation>
    </message>
    <message>
        <source>Knowledge set</source>
        <translation>Conocimiento</translation>
    </message>
    <message>
        <source>These files could not be read as AIML and were left out:
%1</source>
        <translation>Estos archivos no se pudieron leer como AIML y se dejaron afuera:
%1</translation>
    </message>
</context>
<context>
    <name>Qiv::FE::RuleDocument</name>
    <message>
        <source>Import AIML</source>
        <translation>Importar AIML</translation>
    </message>
</context>
<context>
    <name>Qiv::FE::RuleEditCommand</name>
    <message>
        <source>Rename category</source>
        <translation>Renombrar categoría</translation>
    </message>
    <message>
        <source>Teach rule</source>
        <translation>Enseñar regla</translation>
    </message>
</context>
<context>
    <name>Qiv::FE::RuleEditorPanel</name>
    <message>
        <source>&lt;h3&gt;How to write rules&lt;/h3&gt;&lt;p&gt;&lt;b&gt;*&lt;/b&gt; stands for one or more words: &lt;code&gt;what is *&lt;/code&gt; matches "what is your name", but not "what is" alone; add &lt;code&gt;what is&lt;/code&gt; as a variant for that.&lt;/p&gt;&lt;p&gt;&lt;b&gt;[variable]&lt;/b&gt; in an input keeps the words written at its place: &lt;code&gt;my name is [name]&lt;/code&gt;. In a reply, &lt;code&gt;[name]&lt;/code&gt; says them back: &lt;code&gt;Hello [name]!&lt;/code&gt;. A variable name has only letters without accents and "_", and an input may keep one variable.&lt;/p&gt;&lt;p&gt;&lt;b&gt;Conditions&lt;/b&gt; choose the reply by a variable&apos;s value:&lt;br/&gt;&lt;code&gt;{if [name] = Ana} Hi Ana! {else} Who are you?&lt;/code&gt;&lt;br/&gt;or, without the other case: &lt;code&gt;{if [name] = Ana} Hi Ana!&lt;/code&gt;&lt;br/&gt;The Spanish keywords work as well: &lt;code&gt;{si [name] = Ana} Hola Ana {de lo contrario} Hola&lt;/code&gt;. The value may be &lt;code&gt;*&lt;/code&gt; (any word).&lt;/p&gt;&lt;p&gt;Letter case, accents, punctuation and symbols are ignored when matching. After teaching, the Problems tab lists what keeps a rule from answering.&lt;/p&gt;</source>
        <translation>&lt;h3&gt;Cómo escribir reglas&lt;/h3&gt;&lt;p&gt;&lt;b&gt;*&lt;/b&gt; reemplaza una o más palabras: &lt;code&gt;cual es tu *&lt;/code&gt; coincide con "cual es tu nombre", pero no con "cual es tu" solo; para eso agregue &lt;code&gt;cual es tu&lt;/code&gt; como variante.&lt;/p&gt;&lt;p&gt;&lt;b&gt;[variable]&lt;/b&gt; en una entrada guarda las palabras escritas en su lugar: &lt;code&gt;me llamo [nombre]&lt;/code&gt;. En una respuesta, &lt;code&gt;[nombre]&lt;/code&gt; las repite: &lt;code&gt;¡Hola [nombre]!&lt;/code&gt;. El nombre de una variable solo tiene letras sin acentos y "_", y una entrada puede guardar una sola variable.&lt;/p&gt;&lt;p&gt;&lt;b&gt;Las condiciones&lt;/b&gt; eligen la respuesta según el valor de una variable:&lt;br/&gt;&lt;code&gt;{si [nombre] = Ana} ¡Hola Ana! {de lo contrario} ¿Quién es usted?&lt;/code&gt;&lt;br/&gt;o, sin el otro caso: &lt;code&gt;{si [nombre] = Ana} ¡Hola Ana!&lt;/code&gt;&lt;br/&gt;También sirven las palabras en inglés: &lt;code&gt;{if [nombre] = Ana} Hola Ana {else} Hola&lt;/code&gt;. El valor puede ser &lt;code&gt;*&lt;/code&gt; (cualquier palabra).&lt;/p&gt;&lt;p&gt;Al comparar se ignoran las mayúsculas, los acentos, la puntuación y los símbolos. Después de enseñar, la pestaña Problemas muestra lo que impide responder a una regla.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Rule syntax</source>
        <translation>Sintaxis de las reglas</translation>
    </message>
    <message>
        <source>How to write inputs and replies</source>
        <translation>Cómo escribir entradas y respuestas</translation>
    </message>
    <message>
        <source>Save changes</source>
        <translation>Guardar cambios</translation>
    </message>
    <message>
        <source>Chatbot replies:</source>
        <translation>El chatbot responde:</translation>
    </message>
    <message>
        <source>Teach rule to the chatbot</source>
        <translation>Enseñar regla al chatbot</translation>
    </message>
    <message>
        <source>If chatbot does not understand, it replies:</source>
        <translation>Si el chatbot no entiende la pregunta responde:</translation>
    </message>
    <message>
        <source>AIML category, taught as written:</source>
        <translation>Categoría AIML, enseñada tal como está escrita:</translation>
    </message>
    <message>
        <source>Category changed</source>
        <translation>Categoría cambiada</translation>
    </message>
    <message>
        <source>The category &apos;%0&apos; has changed.
Do you want to save the changes made to the category?</source>
        <translation>El nombre de la categoría &apos;%0&apos; ha cambiado.
¿Desea guardar los cambios hechos?</translation>
    </message>
    <message>
        <source>Rule changed</source>
        <translation>Regla cambiada</translation>
    </message>
    <message>
        <source>The rule &apos;%0&apos; has changed.
Do you want to teach the changes made to the rule?</source>
        <translation>La regla &apos;%0&apos; ha cambiado.
¿Desea enseñar los cambios hechos?</translation>
    </message>
</context>
<context>
    <name>Qiv::FE::RuleMoveCommand</name>
    <message>
        <source>Move category</source>
        <translation>Mover categoría</translation>
    </message>
    <message>
        <source>Move rule</source>
        <translation>Mover regla</translation>
    </message>
</context>
<context>
    <name>Qiv::FE::RuleTreeActions</name>
    <message>
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rehacer</translation>
    </message>
    <message>
        <source>Cut rule</source>
        <translation>Cortar regla</translation>
    </message>
    <message>
        <source>Copy rule</source>
        <translation>Copiar regla</translation>
    </message>
    <message>
        <source>Paste rule</source>
        <translation>Pegar regla</translation>
    </message>
    <message>
        <source>Duplicate rule</source>
        <translation>Duplicar regla</translation>
    </message>
    <message>
        <source>Remove rule or category</source>
        <translation>Borrar regla o categoría</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renombrar</translation>
    </message>
    <message>
        <source>Add category</source>
        <translation>Agregar categoría</translation>
    </message>
    <message>
        <source>Add rule</source>
        <translation>Agregar regla</translation>
    </message>
    <message>
        <source>Teach rule to the chatbot</source>
        <translation>Enseñar regla al chatbot</translation>
    </message>
    <message>
        <source>Find rules</source>
        <translation>Buscar reglas</translation>
    </message>
    <message>
        <source>Undo changes</source>
        <translation>Deshacer cambios</translation>
    </message>
    <message>
        <source>Undo: %1</source>
        <translation>Deshacer: %1</translation>
    </message>
    <message>
        <source>Redo: %1</source>
        <translation>Rehacer: %1</translation>
    </message>
    <message>
        <source>Category name:</source>
        <translation>Nombre de la categoría:</translation>
    </message>
    <message>
        <source>The category name cannot be empty</source>
        <translation>No se puede agregar una categoría sin nombre</translation>
    </message>
    <message>
        <source>The category could not be added because of an internal error</source>
        <translation>La categoría no se pudo agregar debido a un error interno de la aplicación</translation>
    </message>
    <message>
        <source>Select the category where the rule will belong to</source>
        <translation>Seleccione la categoría a la cual pertenecerá la regla</translation>
    </message>
    <message>
        <source>&apos;%0&apos; is an special category that cannot contain rules</source>
        <translation>&apos;%0&apos; es una categoría especial que no puede contener reglas</translation>
    </message>
    <message>
        <source>The rule could not be added because of an internal error</source>
        <translation>La regla no se pudo agregar debido a un error interno de la aplicación</translation>
    </message>
    <message>
        <source>Select the rule or category you want to remove</source>
        <translation>Seleccione la regla o categoría que desea borrar</translation>
    </message>
    <message>
        <source>Remove category</source>
        <translation>Borrar categoría</translation>
    </message>
    <message>
        <source>Are you sure you want to remove the category &apos;%0&apos;?
All rules belonging to that category will be also removed</source>
        <translation>¿Está seguro de que desea borrar la categoría &apos;%0&apos;?
Todas las reglas que pertenecen a esta categoría también serán borradas</translation>
    </message>
    <message>
        <source>Remove rule</source>
        <translation>Borrar regla</translation>
    </message>
    <message>
        <source>Are you sure you want to remove the rule &apos;%0&apos;?</source>
        <translation>¿Está seguro de que desea borrar la regla &apos;%0&apos;?</translation>
    </message>
    <message>
        <source>Cannot remove</source>
        <translation>Borrar categoría</translation>
    </message>
    <message>
        <source>The selected category cannot be removed because is mandatory</source>
        <translation>La categoría seleccionada no puede ser borrada porque es obligatoria para el funcionamiento del programa</translation>
    </message>
    <message>
        <source>Internal error</source>
        <translation>Error interno</translation>
    </message>
    <message>
        <source>Select a rule or a category first</source>
        <translation>Seleccione primero una regla o una categoría</translation>
    </message>
    <message>
        <source>&apos;%0&apos; cannot be moved or copied</source>
        <translation>&apos;%0&apos; no se puede mover ni copiar</translation>
    </message>
    <message>
        <source>%1 (copy)</source>
        <translation>%1 (copia)</translation>
    </message>
</context>
<context>
    <name>Qiv::FE::TestChatPanel</name>
    <message>
        <source>Answered by the knowledge set, pattern: %1</source>
        <translation>Respondió el conocimiento, patrón: %1</translation>
    </message>
</context>
<context>
    <name>Qiv::FE::RuleRemoveCommand</name>
    <message>
        <source>Cut rule</source>
        <translation>Cortar regla</translation>
    </message>
    <message>
        <source>Remove category</source>
        <translation>Borrar categoría</translation>
    </message>
    <message>
        <source>Remove rule</source>
        <translation>Borrar regla</translation>
    </message>
    <message>
        <source>Cut category</source>
        <translation>Cortar categoría</translation>
    </message>
</context>
<context>
    <name>Qiv::FE::RuleInsertCommand</name>
    <message>
        <source>Add category</source>
        <translation>Agregar categoría</translation>
    </message>
    <message>
        <source>Add rule</source>
        <translation>Agregar regla</translation>
    </message>
    <message>
        <source>Paste rule</source>
        <translation>Pegar regla</translation>
    </message>
    <message>
        <source>Duplicate rule</source>
        <translation>Duplicar regla</translation>
    </message>
    <message>
        <source>Import AIML</source>
        <translation>Importar AIML</translation>
    </message>
</context>
<context>
    <name>Qiv::FE::RuleUsageView</name>
    <message>
        <source>Only the rules that never answered</source>
        <translation>Solo las reglas que nunca respondieron</translation>
    </message>
    <message>
        <source>Rule</source>
        <translation>Regla</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>Categoría</translation>
    </message>
    <message>
        <source>Answers</source>
        <translation>Respuestas</translation>
    </message>
    <message>
        <source>Last answered</source>
        <translation>Última respuesta</translation>
    </message>
    <message>
        <source>Rules deleted since</source>
        <translation>Reglas borradas desde entonces</translation>
    </message>
    <message>
        <source>Rule not recorded (earlier log)</source>
        <translation>Regla no registrada (registro anterior)</translation>
    </message>
    <message numerus="yes">
        <source>%n rule(s) never answered in the period.</source>
        <translation>
            <numerusform>%n regla nunca respondió en el período.</numerusform>
            <numerusform>%n reglas nunca respondieron en el período.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Qiv::FE::UsageView</name>
    <message>
        <source>Day</source>
        <translation>Día</translation>
    </message>
    <message>
        <source>By the rules</source>
        <translation>Por las reglas</translation>
    </message>
    <message>
        <source>By the knowledge set</source>
        <translation>Por el conocimiento</translation>
    </message>
    <message>
        <source>Evasive replies</source>
        <translation>Respuestas evasivas</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Mensajes</translation>
    </message>
    <message>
        <source>%1 messages: %2% answered by the rules, %3% by the knowledge set, %4% by an evasive reply.</source>
        <translation>%1 mensajes: %2 % respondidos por las reglas, %3 % por el conocimiento, %4 % con una respuesta evasiva.</translation>
    </message>
</context>
<context>
    <name>Qiv::FE::BlockedCorrespondentsDialog</name>
    <message>
        <source>Blocked correspondents</source>
        <translation>Interlocutores bloqueados</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>The bot does not answer these correspondents.</source>
        <translation>El bot no responde a estos interlocutores.</translation>
    </message>
</context>
<context>
    <name>Qiv::BE::BlockedCorrespondents</name>
    <message>
        <source>%1 cannot be read.</source>
        <translation>No se puede leer %1.</translation>
    </message>
    <message>
        <source>%1 names more than %2 correspondents.</source>
        <translation>%1 nombra a más de %2 interlocutores.</translation>
    </message>
    <message>
        <source>%1 cannot be written: %2</source>
        <translation>No se puede escribir %1: %2</translation>
    </message>
</context>
</TS>
