#pragma once
// The data-entry commands behind the buttons of the "Veri Girişi" frame. Each is a free
// function over the window interface; it reads the workbook at store::file_path afresh,
// saves at most once, and reports every failure in a box.

#include "common/window.h"

namespace orvelin::entry {

// "💾 Kaydet": the student (and mail) into ogrenci_listesi, and with a book one record into
// veriler and the book into kitaplar_listesi, all in one save.
void veriyi_excele_kaydet(Window& w);

// "🔄 Listeleri Yenile": fills both drop-down lists and attaches the student pick handler.
void listeleri_guncelle(Window& w, bool sessiz = false);

// "⚠ Son Kaydı Sil": removes the last record of veriler after a yes/no question.
void son_kaydi_sil(Window& w);

// Developer button: replaces the three data sheets by a sample class.
void test_verisi_yukle(Window& w);

}  // namespace orvelin::entry
