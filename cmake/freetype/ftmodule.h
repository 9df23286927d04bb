/* The FreeType modules of the builds that compile FreeType from source
   (WebAssembly, Windows): the font table holds
   TrueType files only, drawn with anti-aliasing (the smooth renderer) and
   hinted by their own instructions or the auto-hinter, as on the desktop.
   The other drivers and renderers are left out to keep the code small. */
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
