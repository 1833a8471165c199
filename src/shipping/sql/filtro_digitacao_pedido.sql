 select /*PRG #344*/ p.filtro_digitacao_pedido 
   from kelda_ven.parametros p                 
  where p.codigo_empresa = :codigo_empresa     