<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>QObject</name>
    <message>
        <source>else</source>
        <translation>De lo contrario</translation>
    </message>
    <message>
        <source>if</source>
        <translation>Si</translation>
    </message>
</context>
</TS>
