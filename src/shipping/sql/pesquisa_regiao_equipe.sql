 select /*PRG #6134*/ e.id_equipe_venda "Código", e.Descricao "Descricao"
   from kelda_ven.equipe_venda e ,
        kelda_ven.equipe_venda_usuario eu
  where e.id_equipe_venda = eu.id_equipe_venda
    and eu.username = user