<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>MainWindow</name>
    <message>
        <source> Facebook</source>
        <translation> Facebook</translation>
    </message>
    <message>
        <source> Gmail or Google Talk</source>
        <translation> Gmail o Google Talk</translation>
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
        <source>Connect</source>
        <translation>Conectar</translation>
    </message>
    <message>
        <source>Connect with chat</source>
        <translation>Conectar con chat</translation>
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
        <source>Conversations</source>
        <translation>Conversaciones</translation>
    </message>
    <message>
        <source>Conversations held with the chatbot:</source>
        <translation>Conversaciones mantenidas con el chatbot:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Contraseña:</translation>
    </message>
    <message>
        <source>Remove rule or category</source>
        <translation>Borrar regla o categoría</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Estado:</translation>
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
        <translation>Prueba tu chatbot</translation>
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
        <source>Username:</source>
        <translation>Usuario:</translation>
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
</context>
<context>
    <name>Qiv::FE::MainWindow</name>
    <message>
        <source>&apos;%0&apos; is an special category that cannot contain rules</source>
        <translation>&apos;%0&apos; es una categoría especial que no puede contener reglas</translation>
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
        <source>Are you sure you want to remove the category &apos;%0&apos;?
All rules belonging to that category will be also removed</source>
        <translation>¿Está seguro que desea borrar la categoría &apos;%0&apos;?
Todas las reglas que pertenecen a esta categoría también serán borradas</translation>
    </message>
    <message>
        <source>Are you sure you want to remove the rule &apos;%0&apos;?</source>
        <translation>Esta seguro que desea borrar la regla &apos;%0&apos;?</translation>
    </message>
    <message>
        <source>Cannot remove</source>
        <translation>Borrar categoría</translation>
    </message>
    <message>
        <source>Category changed</source>
        <translation>Categoría cambiada</translation>
    </message>
    <message>
        <source>Category name:</source>
        <translation>Nombre de la categoría:</translation>
    </message>
    <message>
        <source>Chatbot replies:</source>
        <translation>El chatbot responde:</translation>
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
        <translation>Conexión exitosa!</translation>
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
        <source>Do you want to save the changes in your hard drive?</source>
        <translation>¿Deseas guardar los cambios en el disco duro?</translation>
    </message>
    <message>
        <source>If chatbot does not understand, it replies:</source>
        <translation>Si el chatbot no entiende la pregunta responde:</translation>
    </message>
    <message>
        <source>Internal error</source>
        <translation>Error interno</translation>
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
        <source>Remove category</source>
        <translation>Borrar categoría</translation>
    </message>
    <message>
        <source>Remove rule</source>
        <translation>Borrar regla</translation>
    </message>
    <message>
        <source>Remove rule or category</source>
        <translation>Borrar regla o categoría</translation>
    </message>
    <message>
        <source>Rule changed</source>
        <translation>Regla cambiada</translation>
    </message>
    <message>
        <source>Save changes</source>
        <translation>Guardar cambios</translation>
    </message>
    <message>
        <source>Select the category where the rule will belong to</source>
        <translation>Seleccione la categoría a la cual pertenecerá la regla</translation>
    </message>
    <message>
        <source>Select the rule or category you want to remove</source>
        <translation>Seleccione la regla o categoría que desea borrar</translation>
    </message>
    <message>
        <source>Teach rule to the chatbot</source>
        <translation>Enseñar regla al chatbot</translation>
    </message>
    <message>
        <source>The category &apos;%0&apos; has changed.
Do you want to save the changes made to the category?</source>
        <translation>El nombre de la categoría &apos;%0&apos; ha cambiado.
Deseas guardar los cambios hechos?</translation>
    </message>
    <message>
        <source>The category could not be added because of an internal error</source>
        <translation>La categoría no se pudo agregar debido a un error interno de la aplicación</translation>
    </message>
    <message>
        <source>The category name cannot be empty</source>
        <translation>No se puede agregar una categoría sin nombre</translation>
    </message>
    <message>
        <source>The rule &apos;%0&apos; has changed.
Do you want to teach the changes made to the rule?</source>
        <translation>La regla &apos;%0&apos; ha cambiado.
Deseas enseñar los cambios hechos?</translation>
    </message>
    <message>
        <source>The rule could not be added because of an internal error</source>
        <translation>La regla no se pudo agregar debido a un error interno de la aplicación</translation>
    </message>
    <message>
        <source>The rule/category could not be removed because of an internalerror</source>
        <translation>La regla/categoría no se pudo borrar debido a un error interno</translation>
    </message>
    <message>
        <source>The selected category cannot be removed because is mandatory</source>
        <translation>La categoría seleccionada no puede ser borrada porque es obligatoria para el funcionamiento del programa</translation>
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
La ventana sigue abierta para que no se pierdan tus cambios.</translation>
    </message>
    <message>
        <source>Teach rule</source>
        <translation>Enseñar regla</translation>
    </message>
    <message>
        <source>Rename category</source>
        <translation>Renombrar categoría</translation>
    </message>
    <message>
        <source>Rules taught to the chatbot: %1</source>
        <translation>Reglas enseñadas al chatbot: %1</translation>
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
        <source>Undo: %1</source>
        <translation>Deshacer: %1</translation>
    </message>
    <message>
        <source>Redo: %1</source>
        <translation>Rehacer: %1</translation>
    </message>
    <message>
        <source>Cut rule</source>
        <translation>Cortar regla</translation>
    </message>
    <message>
        <source>Cut category</source>
        <translation>Cortar categoría</translation>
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
        <source>Rename</source>
        <translation>Renombrar</translation>
    </message>
    <message>
        <source>Find rules</source>
        <translation>Buscar reglas</translation>
    </message>
    <message>
        <source>Move rule</source>
        <translation>Mover regla</translation>
    </message>
    <message>
        <source>Move category</source>
        <translation>Mover categoría</translation>
    </message>
    <message>
        <source>Select a rule or a category first</source>
        <translation>Seleccione primero una regla o una categoría</translation>
    </message>
    <message>
        <source>'%0' cannot be moved or copied</source>
        <translation>'%0' no se puede mover ni copiar</translation>
    </message>
    <message>
        <source>Undo changes</source>
        <translation>Deshacer cambios</translation>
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
        <source>Chatbot:</source>
        <translation>Chatbot:</translation>
    </message>
    <message>
        <source>You:</source>
        <translation>Vos:</translation>
    </message>
</context>
<context>
    <name>ConversationHistoryWidget</name>
    <message>
        <source>Date</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Fail!</source>
        <translation>Falló!</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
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
</context>
<context>
    <name>Qiv::BE::CoreApp</name>
    <message>
        <source>Rules</source>
        <translation>Reglas</translation>
    </message>
</context>
<context>
    <name>QObject</name>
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
        <source>No rule answered</source>
        <translation>Ninguna regla respondió</translation>
    </message>
</context>
</TS>
