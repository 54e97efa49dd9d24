# target_sources(varnolet_dialogs PRIVATE ...)
