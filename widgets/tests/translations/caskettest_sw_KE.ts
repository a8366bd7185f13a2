<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- A one-message catalogue for the translation-loading tests. -->
<TS version="2.1" language="sw_KE">
<context>
    <name>CasketTest</name>
    <message>
        <source>Hello</source>
        <translation>Jambo (extra directory)</translation>
    </message>
</context>
</TS>
